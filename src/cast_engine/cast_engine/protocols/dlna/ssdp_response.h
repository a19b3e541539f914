#pragma once

#include <QString>

#include <optional>

namespace cast_engine {

/// The two header fields of an SSDP answer that discovery reads.
struct SsdpResponse
{
    std::optional<QString> location;
    std::optional<QString> usn;
};

} // namespace cast_engine
