#pragma once

#include "cast_engine/core/proxy/proxy_settings.h"

#include <QByteArray>
#include <QString>

namespace cast_engine {

class HttpConnection;

/// Writes one raw HTTP/1.0 answer for a local file: 200, 206 for a single "bytes=" range, or 416.
/// The end of the answer is the close of the connection; the body is streamed with back-pressure.
class Http10FileServer
{
public:
    /// Starts the answer for the request on `connection`. Returns false, having written nothing,
    /// when the file cannot be opened.
    static bool serve(HttpConnection *connection, const QString &path, const QByteArray &contentType,
                      const ProxySettings &settings);
};

} // namespace cast_engine
