#pragma once

#include "model/ticket/reelmonde_badge_tier.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// A member's progress in one badge category.
class ReelmondeBadgeProgress
{
    Q_GADGET
    Q_PROPERTY(QString category MEMBER category CONSTANT FINAL)
    Q_PROPERTY(int count MEMBER count CONSTANT FINAL)
    /// The tier reached, -1 before the first.
    Q_PROPERTY(int level MEMBER level CONSTANT FINAL)
    /// The count the next tier needs, or null at the top.
    Q_PROPERTY(QVariant nextMin READ nextMinValue CONSTANT FINAL)
    Q_PROPERTY(double progress MEMBER progress CONSTANT FINAL)
    Q_PROPERTY(QList<ReelmondeBadgeTier> tiers MEMBER tiers CONSTANT FINAL)

public:
    QString category;
    int count = 0;
    int level = -1;
    std::optional<int> nextMin;
    double progress = 0.0;
    QList<ReelmondeBadgeTier> tiers;

    /// Throws JsonTypeError when a key holds a value of the wrong type.
    static ReelmondeBadgeProgress fromJson(const QJsonObject &json);
    QVariant nextMinValue() const;
};

Q_DECLARE_METATYPE(ReelmondeBadgeProgress)
