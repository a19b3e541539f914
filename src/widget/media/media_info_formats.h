#pragma once

#include <QDateTime>
#include <QString>

// The value texts of the media information sheet.

/// Seconds rounded to whole ones (halves away from zero): "m:ss" with two-digit minutes below an hour
/// ("00:05", "59:59"), else "h:mm:ss" ("1:00:00", "12:34:56").
QString fmtMediaDuration(double seconds);
/// fmtMediaDuration of the whole seconds of a span (ms), the fraction cut off.
QString fmtMediaDurationD(qint64 milliseconds);
/// "dd/mm/y" of the date in its own time zone: 07/03/2024.
QString mediaInfoDateText(const QDateTime &date);
/// MiB with two decimals and " MB": "1.50 MB".
QString mediaInfoSizeText(double mebibytes);
/// "4K", "1440p", "1080p", "720p", "480p", "360p" from a picture height, or empty below 360.
QString mediaInfoHeightQuality(int height);
/// A whole rate as an integer ("2"), any other with at most two decimals ("0.75", "1.5"); the player's speed
/// chip uses the same text.
QString mediaInfoSpeedLabel(double rate);
/// mediaInfoSpeedLabel followed by "×".
QString mediaInfoSpeedText(double rate);
