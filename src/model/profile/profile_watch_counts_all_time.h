#pragma once

#include <QJsonObject>
#include <QMetaType>

/// The all-time counterparts of the period's watch rows and distinct entries.
class ProfileWatchCountsAllTime
{
    Q_GADGET
    Q_PROPERTY(int logs MEMBER logs CONSTANT FINAL)
    Q_PROPERTY(int uniqueEntries MEMBER uniqueEntries CONSTANT FINAL)

public:
    int logs = 0;
    int uniqueEntries = 0;

    static ProfileWatchCountsAllTime fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProfileWatchCountsAllTime)
