#pragma once

#include "page/home/feed/home_feed_section.h"

/// The member's recommendations ("For you"): entry ids with their cards. Without a signed-in member the
/// row is empty and asks nothing.
class HomeForYouFeedSection : public HomeFeedSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A section is given by the home feed.")

public:
    using HomeFeedSection::HomeFeedSection;

    const QList<int> &entryIds() const { return _entryIds; }
    int entryIdAt(int index) const override { return _entryIds.value(index); }

protected:
    Gate gate() const override;
    int itemCount() const override { return int(_entryIds.size()); }
    QCoro::Task<QVariantMap> request() const override;
    bool read(const QVariantMap &answer) override;
    QList<HomeFeedRowModel::Row> rowsOfItems() const override;

private:
    QList<int> _entryIds;
};
