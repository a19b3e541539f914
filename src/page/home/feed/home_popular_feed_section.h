#pragma once

#include "page/home/feed/home_feed_section.h"

/// The community's most watched entries in a chosen period ("today", "week7", "month", "year" or "all"):
/// each entry with its watch count. The answer's period becomes the chooser's.
class HomePopularFeedSection : public HomeFeedSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A section is given by the home feed.")

    Q_PROPERTY(QString period READ period NOTIFY periodChanged FINAL)

public:
    /// A row: an entry and its watches in the chosen period.
    struct Item
    {
        int entryId = 0;
        int watchCount = 0;
    };

    using HomeFeedSection::HomeFeedSection;

    QString period() const { return _period; }
    const QList<Item> &items() const { return _items; }
    int entryIdAt(int index) const override { return _items.value(index).entryId; }

    /// The chooser: another known period loads the row; ignored while it loads.
    Q_INVOKABLE void choose(const QString &period);
    /// The chooser's label of a period ("Last 7 days" for anything unknown) in `localeName`, the current
    /// language. Pass `S.localeName` so that a binding follows a language switch.
    Q_INVOKABLE static QString periodLabel(const QString &period, const QString &localeName);

Q_SIGNALS:
    void periodChanged();

protected:
    int itemCount() const override { return int(_items.size()); }
    QCoro::Task<QVariantMap> request() const override;
    bool read(const QVariantMap &answer) override;
    QList<HomeFeedRowModel::Row> rowsOfItems() const override;

private:
    QList<Item> _items;
    QString _period = QStringLiteral("week7");
};
