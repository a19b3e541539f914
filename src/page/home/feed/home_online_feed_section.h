#pragma once

#include "model/member/reelmonde_user.h"
#include "page/home/feed/home_feed_section.h"

/// The members online now, each with the name to show. A failed answer keeps the members shown.
class HomeOnlineFeedSection : public HomeFeedSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A section is given by the home feed.")

public:
    using HomeFeedSection::HomeFeedSection;

    const QList<ReelmondeUser> &users() const { return _users; }
    /// Members are no entries.
    int entryIdAt(int) const override { return 0; }

protected:
    int itemCount() const override { return int(_users.size()); }
    QCoro::Task<QVariantMap> request() const override;
    bool read(const QVariantMap &answer) override;
    QList<HomeFeedRowModel::Row> rowsOfItems() const override;

private:
    QList<ReelmondeUser> _users;
};
