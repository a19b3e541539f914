/*
 * Keeps a failure's message and its prefixed text, which what() returns as UTF-8.
 */
#include "cast_engine/core/cast_exception.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

CastException::CastException(QString message)
    : _message(std::move(message))
{
    // During construction the virtual toString resolves to this class, so an override takes effect
    // only when the subclass refreshes again.
    refreshWhat();
}

QString CastException::toString() const
{
    return u"CastException: "_s + _message;
}

} // namespace cast_engine
