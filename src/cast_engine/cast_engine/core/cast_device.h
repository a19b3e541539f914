#pragma once

#include "cast_engine/core/cast_enums.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace cast_engine {

/// One discovered receiver, immutable once its provider built it. Two devices are the same receiver
/// when their ids are equal, whatever their names or addresses say.
class CastDevice
{
public:
    CastDevice(QString id, QString name, CastProtocol protocol, QHostAddress address, int port,
               QMap<QString, QString> metadata = {});

    const QString &id() const { return _id; }
    const QString &name() const { return _name; }
    CastProtocol protocol() const { return _protocol; }
    const QHostAddress &address() const { return _address; }
    /// The dotted IPv4 form that is compared and sent to peers.
    QString addressText() const;
    int port() const { return _port; }
    /// Protocol extras: mDNS TXT records of a Chromecast, control URLs and model of a renderer.
    const QMap<QString, QString> &metadata() const { return _metadata; }

    QJsonObject toJson() const;
    QString toString() const;

    friend bool operator==(const CastDevice &a, const CastDevice &b) { return a._id == b._id; }

private:
    QString _id;
    QString _name;
    CastProtocol _protocol;
    QHostAddress _address;
    int _port;
    QMap<QString, QString> _metadata;
};

size_t qHash(const CastDevice &device, size_t seed = 0) noexcept;

} // namespace cast_engine
