#pragma once

#include <QJsonObject>
#include <QMetaType>

/// How many members hold an entry in each system list, how many reviewed it, and whether the viewer did.
class EntryListStats
{
    Q_GADGET
    Q_PROPERTY(int likes MEMBER likes FINAL)
    Q_PROPERTY(int favorites MEMBER favorites FINAL)
    Q_PROPERTY(int watchlist MEMBER watchlist FINAL)
    Q_PROPERTY(int watched MEMBER watched FINAL)
    Q_PROPERTY(int reviews MEMBER reviews FINAL)
    Q_PROPERTY(bool viewerHasReview MEMBER viewerHasReview FINAL)

public:
    int likes = 0;
    int favorites = 0;
    int watchlist = 0;
    int watched = 0;
    int reviews = 0;
    bool viewerHasReview = false;

    /// Reads {"entry_id": …, "stats": {…}}; the entry detail's "list_stats" is wrapped that way.
    static EntryListStats fromJson(const QJsonObject &json);
    /// The counters under the six keys of "list_stats", for writing changed counters back.
    QJsonObject toListStatsJson() const;

    bool operator==(const EntryListStats &) const = default;
};

Q_DECLARE_METATYPE(EntryListStats)
