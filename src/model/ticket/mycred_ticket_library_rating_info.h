/*
 * Carries a rating's kind and value as a gadget whose properties QML can read;
 * MycredTicketLogEntry keeps one only when its kind is not empty.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The rating that a ledger rating row concerns.
class MycredTicketLibraryRatingInfo
{
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind CONSTANT FINAL)
    Q_PROPERTY(double value MEMBER value CONSTANT FINAL)

public:
    QString kind;
    double value = 0.0;

    static MycredTicketLibraryRatingInfo fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(MycredTicketLibraryRatingInfo)
