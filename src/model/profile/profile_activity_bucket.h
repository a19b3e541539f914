/*
 * Carries a labelled count as a value whose fields Qt's property system can read.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// One bar of the activity chart.
class ProfileActivityBucket
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT FINAL)
    Q_PROPERTY(QString label MEMBER label CONSTANT FINAL)
    Q_PROPERTY(int count MEMBER count CONSTANT FINAL)

public:
    // fromJson fills these fields by position, so reordering them means reordering its reads.
    QString key;
    QString label;
    int count = 0;

    static ProfileActivityBucket fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProfileActivityBucket)
