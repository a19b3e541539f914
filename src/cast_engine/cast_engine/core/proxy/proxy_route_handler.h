#pragma once

#include <QString>

namespace cast_engine {

class HttpConnection;
struct ProxyRoute;

/// Answers the requests of one route prefix ("/stream/", "/ts-stream/" or "/alt-audio/") whose token
/// the proxy has already found among its routes, with the expected route type.
///
/// Runs on the proxy's event loop. The connection may close (the receiver left, or `stop`) while an
/// answer is in progress: keep a QPointer to it across waits, write only while `hasRoom()` and continue
/// on `drained()`. The route is a copy taken when the request started.
class ProxyRouteHandler
{
public:
    virtual ~ProxyRouteHandler() = default;
    virtual void handle(HttpConnection *connection, const QString &token, const ProxyRoute &route) = 0;
};

} // namespace cast_engine
