#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// A ticket pack on sale by card.
class ReelmondeTicketPack
{
    Q_GADGET
    /// Sent back as "pack_id" to open a checkout.
    Q_PROPERTY(QString id MEMBER id CONSTANT FINAL)
    Q_PROPERTY(int tickets MEMBER tickets CONSTANT FINAL)
    Q_PROPERTY(int amountCents MEMBER amountCents CONSTANT FINAL)
    Q_PROPERTY(double amountEur MEMBER amountEur CONSTANT FINAL)

public:
    QString id;
    int tickets = 0;
    int amountCents = 0;
    double amountEur = 0.0;

    /// Throws JsonTypeError on a value of the wrong type, "currency" and "label" included.
    static ReelmondeTicketPack fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ReelmondeTicketPack)
