#pragma once

#include "cast_engine/core/proxy/proxy_settings.h"

#include "cast_engine/core/proxy/http/byte_range.h"

#include <QByteArray>
#include <QString>

namespace cast_engine {

class HttpConnection;
struct HttpRequest;

/// Writes one raw HTTP/1.0 answer for a local file: 200, 206 for a single "bytes=" range, or 416.
/// The end of the answer is the close of the connection; the body is streamed with back-pressure.
class Http10FileServer
{
public:
    /// Starts the answer for the request on `connection`. Returns false, having written nothing,
    /// when the file cannot be opened.
    static bool serve(HttpConnection *connection, const QString &path, const QByteArray &contentType,
                      const ProxySettings &settings);
    /// The range the request asks of a file of `size` bytes.
    static ByteRange rangeFor(const HttpRequest &request, qint64 size);
    /// The head of a 200 or 206 answer with that range.
    static QByteArray head(const ByteRange &range, qint64 size, const QByteArray &contentType);
};

} // namespace cast_engine
