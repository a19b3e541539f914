#pragma once

#include "cast_engine/protocols/dlna/ssdp_response.h"

#include <QString>

#include <optional>

namespace cast_engine {

/// SSDP texts: the search request and the reading of answers. No state.
class SsdpMessage
{
public:
    SsdpMessage() = delete;

    static constexpr QStringView mediaRendererTarget = u"urn:schemas-upnp-org:device:MediaRenderer:1";

    /// The M-SEARCH request for `searchTarget`, CR LF line ends and an empty line at its end. Its HOST
    /// line names the SSDP group whatever address the datagram goes to.
    static QString mSearch(const QString &searchTarget);
    /// Header fields after the status line (which is not examined), names without case, the last of a
    /// repeated name winning.
    static SsdpResponse parseResponse(const QString &datagram);
    /// The part of a USN before its first "::", or the whole USN without one.
    static std::optional<QString> extractUuid(const std::optional<QString> &usn);
};

} // namespace cast_engine
