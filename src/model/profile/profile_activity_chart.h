#pragma once

#include "model/profile/profile_activity_bucket.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

/// The activity chart of a statistics period: its granularity ("day", "month" or "year") and bars.
class ProfileActivityChart
{
    Q_GADGET
    Q_PROPERTY(QString granularity MEMBER granularity CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileActivityBucket> buckets MEMBER buckets CONSTANT FINAL)

public:
    QString granularity = QStringLiteral("day");
    QList<ProfileActivityBucket> buckets;

    static ProfileActivityChart fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProfileActivityChart)
