#pragma once

#include <QString>

/// A line of libmpv's log with the values of token-like query items ("token", "access_token", also when
/// percent-encoded inside another URL) replaced by "REDACTED": libmpv logs the URLs it opens, and a
/// media-server URL carries its access token in the query.
QString redactedMpvLogLine(const QString &line);
