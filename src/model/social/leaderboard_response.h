#pragma once

#include "model/social/leaderboard_entry.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One page of the leaderboard.
class LeaderboardResponse
{
    Q_GADGET
    Q_PROPERTY(QString period MEMBER period CONSTANT FINAL)
    /// The period's first day as the site writes it, or null.
    Q_PROPERTY(QVariant rangeStart READ rangeStartValue CONSTANT FINAL)
    /// The period's last day as the site writes it, or null.
    Q_PROPERTY(QVariant rangeEnd READ rangeEndValue CONSTANT FINAL)
    Q_PROPERTY(QList<LeaderboardEntry> entries MEMBER entries CONSTANT FINAL)
    /// The signed-in member's own row (a LeaderboardEntry), or null.
    Q_PROPERTY(QVariant viewerEntry READ viewerEntryValue CONSTANT FINAL)
    Q_PROPERTY(int totalPages MEMBER totalPages CONSTANT FINAL)

public:
    QString period = QStringLiteral("month");
    std::optional<QString> rangeStart;
    std::optional<QString> rangeEnd;
    QList<LeaderboardEntry> entries;
    std::optional<LeaderboardEntry> viewerEntry;
    int totalPages = 0;

    /// Throws JsonTypeError on a value of the wrong type anywhere in the page.
    static LeaderboardResponse fromJson(const QJsonObject &json);
    QVariant rangeStartValue() const;
    QVariant rangeEndValue() const;
    QVariant viewerEntryValue() const;
};

Q_DECLARE_METATYPE(LeaderboardResponse)
