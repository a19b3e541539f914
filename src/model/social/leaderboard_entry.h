#pragma once

#include "model/member/reelmonde_user.h"

#include <QJsonObject>
#include <QMetaType>

/// One row of the leaderboard: the member's place and amount of the metric.
class LeaderboardEntry
{
    Q_GADGET
    Q_PROPERTY(int rank MEMBER rank CONSTANT FINAL)
    Q_PROPERTY(int value MEMBER value CONSTANT FINAL)
    /// The blank member when the row names none.
    Q_PROPERTY(ReelmondeUser user MEMBER user CONSTANT FINAL)

public:
    int rank = 0;
    int value = 0;
    ReelmondeUser user;

    /// Throws JsonTypeError on a value of the wrong type.
    static LeaderboardEntry fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(LeaderboardEntry)
