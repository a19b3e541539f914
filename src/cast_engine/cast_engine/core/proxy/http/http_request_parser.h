#pragma once

#include "cast_engine/core/proxy/http/http_request.h"

namespace cast_engine {

/// Incremental parser of one HTTP/1.x request head (request line and header fields, RFC 9112).
/// Bytes are fed as they arrive; the head may not exceed `maxHeadBytes` including its blank line.
/// Bare line feeds are accepted as line ends, as most servers do.
class HttpRequestParser
{
public:
    enum class State { Incomplete, Complete, Failed };

    explicit HttpRequestParser(qsizetype maxHeadBytes = 16 * 1024);

    State feed(QByteArrayView data);
    State state() const { return _state; }
    /// The status to answer a failed head with: 400, 431 (head too large) or 505.
    int errorStatus() const { return _errorStatus; }
    const HttpRequest &request() const { return _request; }

private:
    State fail(int status);
    State parseHead(QByteArrayView head);
    bool parseRequestLine(QByteArrayView line);
    bool parseTarget();

    qsizetype _maxHeadBytes;
    QByteArray _buffer;
    State _state = State::Incomplete;
    int _errorStatus = 0;
    HttpRequest _request;
};

} // namespace cast_engine
