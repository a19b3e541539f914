#pragma once

#include "cast_engine/protocols/chromecast/cast_channel.pb.h"

#include <QString>

namespace cast_engine {

/// The record of one Cast channel frame (generated from cast_channel.proto).
using CastMessage = extensions::api::cast_channel::CastMessage;
using CastMessage_ProtocolVersion = extensions::api::cast_channel::CastMessage_ProtocolVersion;
using CastMessage_PayloadType = extensions::api::cast_channel::CastMessage_PayloadType;

/// The fixed ends and namespaces of the Cast protocol.
namespace CastEndpoints {

/// Source of every message this system sends.
inline constexpr QStringView senderId = u"sender-0";
/// The receiver's platform: destination of connection, heartbeat and receiver messages.
inline constexpr QStringView platformReceiverId = u"receiver-0";
inline constexpr QStringView connectionNamespace = u"urn:x-cast:com.google.cast.tp.connection";
inline constexpr QStringView heartbeatNamespace = u"urn:x-cast:com.google.cast.tp.heartbeat";
inline constexpr QStringView receiverNamespace = u"urn:x-cast:com.google.cast.receiver";
inline constexpr QStringView mediaNamespace = u"urn:x-cast:com.google.cast.media";
/// The default media receiver application that sessions launch.
inline constexpr QStringView defaultMediaReceiverAppId = u"CC1AD845";

} // namespace CastEndpoints

/// The message's UTF-8 texts as QStrings.
inline QString namespaceOf(const CastMessage &message)
{
    return QString::fromStdString(message.namespace_());
}

inline QString payloadTextOf(const CastMessage &message)
{
    return QString::fromStdString(message.payload_utf8());
}

} // namespace cast_engine
