#pragma once

#include <QDateTime>
#include <QString>

/// The process's local time zone, read once. Converting a site time to local time through it costs no
/// look-up of the C library's zone: glibc's tzset re-reads /etc/localtime on every local-time step of
/// QDateTime when TZ is unset, which dominated the reading of review threads.
class LocalZone
{
public:
    /// The instant in local time as "YYYY-MM-DDTHH:MM:SS.mmm" (QDateTime's ISO form with milliseconds, no
    /// zone); empty for an invalid instant.
    static QString isoText(const QDateTime &instant);
};
