/*
 * Formats a server answer as one line of text, with the feature number in decimal.
 */
#include "cast_engine/protocols/airplay/airplay_server_info.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

QString ServerInfo::toString() const
{
    return u"ServerInfo(deviceId: "_s + deviceId + u", features: "_s + QString::number(features) + u", model: "_s
        + model + u')';
}

} // namespace cast_engine
