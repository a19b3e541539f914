#pragma once

#include "cast_engine/core/cast_enums.h"
#include "cast_engine/core/cast_exception.h"

namespace cast_engine {

/// A receiver refused a protocol request (for example a SOAP fault of a DLNA renderer).
class ProtocolException : public CastException
{
public:
    ProtocolException(CastProtocol protocol, QString message);

    CastProtocol protocol() const { return _protocol; }
    /// "ProtocolException(" + protocol name + "): " + message.
    QString toString() const override;

private:
    CastProtocol _protocol;
};

} // namespace cast_engine
