#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcProxy)

namespace cast_engine {

/// The URL with the values of its query items "token", "access_token", "sig" and "key" (any case, also
/// inside a percent-encoded URL that it carries) replaced by "REDACTED": the only form in which the
/// proxy logs an upstream URL.
QString redactedUrl(const QString &url);

} // namespace cast_engine
