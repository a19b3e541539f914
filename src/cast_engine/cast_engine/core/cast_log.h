/*
 * Declares the logging category that engine code passes to qCDebug.
 */
#pragma once

#include <QLoggingCategory>

namespace cast_engine {

Q_DECLARE_LOGGING_CATEGORY(castLog)

} // namespace cast_engine
