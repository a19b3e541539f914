/*
 * Gives a receiver a label to show and a place in a sorted list, both taken from the protocol of
 * the wrapped engine device.
 */
#include "cast/cast_device.h"

using namespace Qt::StringLiterals;

CastDevice::CastDevice(cast_engine::CastDevice engineDevice)
    : _engineDevice(std::move(engineDevice))
{
}

QString CastDevice::protocolLabel() const
{
    return _engineDevice ? protocolLabel(_engineDevice->protocol()) : QString();
}

QString CastDevice::protocolLabel(cast_engine::CastProtocol protocol)
{
    switch (protocol) {
    case cast_engine::CastProtocol::Dlna:
        return u"DLNA"_s;
    case cast_engine::CastProtocol::Airplay:
        return u"AirPlay"_s;
    case cast_engine::CastProtocol::Chromecast:
        return u"Google Cast"_s;
    }
    return {};
}

int CastDevice::protocolRank(cast_engine::CastProtocol protocol)
{
    // Not the enumeration's order: the list puts the renderers most televisions have first.
    switch (protocol) {
    case cast_engine::CastProtocol::Dlna:
        return 0;
    case cast_engine::CastProtocol::Chromecast:
        return 1;
    case cast_engine::CastProtocol::Airplay:
        return 2;
    }
    return 3;
}

// Both devices have to be valid, since equal names lead to engineDevice(), which dereferences the
// optional.
bool CastDevice::lessForList(const CastDevice &a, const CastDevice &b)
{
    // Lower-casing makes "Salon" and "SALON" equal, so the protocol decides between them: a Dlna
    // receiver comes before an Airplay one.
    const int byName = QString::compare(a.name().toLower(), b.name().toLower(), Qt::CaseSensitive);
    if (byName != 0)
        return byName < 0;
    return protocolRank(a.engineDevice().protocol()) < protocolRank(b.engineDevice().protocol());
}
