#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The day of a period with the most watches.
class ProfileBusiestDay
{
    Q_GADGET
    Q_PROPERTY(QString date MEMBER date CONSTANT FINAL)
    Q_PROPERTY(int count MEMBER count CONSTANT FINAL)

public:
    QString date;
    int count = 0;

    static ProfileBusiestDay fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProfileBusiestDay)
