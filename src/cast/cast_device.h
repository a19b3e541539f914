#pragma once

#include "cast_engine/core/cast_device.h"

#include <QMetaType>
#include <QString>

#include <optional>

/// The application's name for a receiver: its name and id, and the engine's device, whose protocol
/// decides the label and the place in a sorted list. A default value stands for no receiver.
class CastDevice
{
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT FINAL)
    Q_PROPERTY(QString id READ id CONSTANT FINAL)
    /// "DLNA", "AirPlay" or "Google Cast".
    Q_PROPERTY(QString protocolLabel READ protocolLabel CONSTANT FINAL)

public:
    CastDevice() = default;
    explicit CastDevice(cast_engine::CastDevice engineDevice);

    bool isValid() const { return _engineDevice.has_value(); }
    QString name() const { return _engineDevice ? _engineDevice->name() : QString(); }
    QString id() const { return _engineDevice ? _engineDevice->id() : QString(); }
    QString protocolLabel() const;
    /// Only valid devices have one.
    const cast_engine::CastDevice &engineDevice() const { return *_engineDevice; }

    static QString protocolLabel(cast_engine::CastProtocol protocol);
    /// The picker's order: DLNA, then Google Cast, then AirPlay.
    static int protocolRank(cast_engine::CastProtocol protocol);
    /// By name lower-cased in code-unit order, then by protocol rank.
    static bool lessForList(const CastDevice &a, const CastDevice &b);

private:
    std::optional<cast_engine::CastDevice> _engineDevice;
};

Q_DECLARE_METATYPE(CastDevice)
