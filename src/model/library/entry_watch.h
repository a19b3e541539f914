#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>

/// One row of a member's watch log of an entry; watchedAt is invalid for a watch without a date.
class EntryWatch
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(QDateTime watchedAt MEMBER watchedAt FINAL)

public:
    int id = 0;
    QDateTime watchedAt;

    /// "id" and "entry_id" must be JSON numbers; throws JsonTypeError otherwise.
    static EntryWatch fromJson(const QJsonObject &json);

    bool operator==(const EntryWatch &) const = default;
};

Q_DECLARE_METATYPE(EntryWatch)
