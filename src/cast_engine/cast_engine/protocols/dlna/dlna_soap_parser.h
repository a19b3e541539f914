#pragma once

#include "cast_engine/protocols/dlna/dlna_position_info.h"

#include <QString>

#include <chrono>
#include <optional>

namespace cast_engine {

/// Reads renderers' SOAP answers by plain text matching; never fails, unreadable values read as zero.
/// No state.
class DlnaSoapParser
{
public:
    DlnaSoapParser() = delete;

    /// RelTime and TrackDuration, "00:00:00" when absent.
    static DlnaPositionInfo parsePositionInfo(const QString &response);
    /// CurrentTransportState, or "UNKNOWN".
    static QString parseTransportInfo(const QString &response);
    /// CurrentVolume as an integer, 0 when absent or unreadable.
    static int parseVolume(const QString &response);

    /// The trimmed text of the first `<name>text</name>` whose text holds no "<" (case-sensitive, no
    /// attributes, no prefix); none otherwise. The device description reader uses the same rule.
    static std::optional<QString> extractElement(const QString &text, const QString &name);
    /// "H:MM:SS" with optional fractions, which are dropped; anything but three parts is zero, an
    /// unreadable or negative part counts as 0.
    static std::chrono::milliseconds parseDuration(const QString &text);
};

} // namespace cast_engine
