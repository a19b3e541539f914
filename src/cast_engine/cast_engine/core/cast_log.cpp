/*
 * Defines the logging category whose name Qt's logging filter rules match.
 */
#include "cast_engine/core/cast_log.h"

namespace cast_engine {

Q_LOGGING_CATEGORY(castLog, "reelmonde.cast")

} // namespace cast_engine
