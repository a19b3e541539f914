#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

/// One row of a statistics breakdown: the dimension's value as the site names it, and its count.
class ProfileStatsBreakdown
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT FINAL)
    Q_PROPERTY(int count MEMBER count CONSTANT FINAL)

public:
    QString label;
    int count = 0;

    static ProfileStatsBreakdown fromJson(const QJsonObject &json);
    /// The object rows of a list, in order; other elements are skipped.
    static QList<ProfileStatsBreakdown> listFromJson(const QJsonArray &rows);

    bool operator==(const ProfileStatsBreakdown &) const = default;
};

Q_DECLARE_METATYPE(ProfileStatsBreakdown)
