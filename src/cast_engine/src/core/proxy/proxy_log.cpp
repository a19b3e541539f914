/*
 * Defines the logging category under which the proxy's messages appear.
 */
#include "cast_engine/src/core/proxy/proxy_log.h"

Q_LOGGING_CATEGORY(lcProxy, "reelmonde.proxy")
