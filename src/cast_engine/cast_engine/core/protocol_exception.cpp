/*
 * Builds the error for a refused protocol request, with a text that names the protocol.
 */
#include "cast_engine/core/protocol_exception.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

ProtocolException::ProtocolException(CastProtocol protocol, QString message)
    : CastException(std::move(message))
    , _protocol(protocol)
{
    // Virtual calls in the base constructor cannot reach this toString(), and _protocol was not
    // yet set there.
    refreshWhat();
}

QString ProtocolException::toString() const
{
    return u"ProtocolException("_s + plainName(_protocol) + u"): "_s + message();
}

} // namespace cast_engine
