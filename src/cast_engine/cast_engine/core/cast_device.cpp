/*
 * Builds the immutable description of a receiver and renders it as JSON or as one line of text.
 * The address is normalised once, in the constructor, so every later rendering sees the same form.
 * Identity rests on the id alone, which the hash has to follow.
 */
#include "cast_engine/core/cast_device.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Dual-stack sockets report IPv4 peers as ::ffff:a.b.c.d; keep the plain IPv4 form so the
// dotted text compares equal to the host's own address.
QHostAddress plainIpv4(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    // A genuine IPv6 address, for which the conversion reports false, passes through unchanged.
    return isIpv4 ? QHostAddress(ipv4) : address;
}

} // namespace

CastDevice::CastDevice(QString id, QString name, CastProtocol protocol, QHostAddress address, int port,
                       QMap<QString, QString> metadata)
    : _id(std::move(id))
    , _name(std::move(name))
    , _protocol(protocol)
    , _address(plainIpv4(address))
    , _port(port)
    , _metadata(std::move(metadata))
{
}

QString CastDevice::addressText() const
{
    return _address.toString();
}

QJsonObject CastDevice::toJson() const
{
    QJsonObject metadata;
    for (auto it = _metadata.cbegin(); it != _metadata.cend(); ++it)
        metadata.insert(it.key(), it.value());
    return {
        {u"id"_s, _id},
        {u"name"_s, _name},
        {u"protocol"_s, plainName(_protocol)},
        {u"address"_s, addressText()},
        {u"port"_s, _port},
        {u"metadata"_s, metadata},
    };
}

QString CastDevice::toString() const
{
    // The protocol appears in its long form here, as CastProtocol.dlna, whereas toJson writes
    // dlna.
    return u"CastDevice("_s + _name + u", "_s + textForm(_protocol) + u", "_s + addressText() + u":"_s
        + QString::number(_port) + u")"_s;
}

size_t qHash(const CastDevice &device, size_t seed) noexcept
{
    // Equality compares ids only; hashing the name or address too would give equal devices
    // different hashes and break QHash lookups.
    return qHash(device.id(), seed);
}

} // namespace cast_engine
