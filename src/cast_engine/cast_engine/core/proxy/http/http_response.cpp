/*
 * Builds answer text from a status, a list of header fields and a body. `head` writes the status
 * line, the fields and the closing blank line; the HTTP/1.1 variants cut that blank line off to
 * add fields of their own, while the HTTP/1.0 head is used as it is. Field names and values are
 * written unchanged, so callers must pass them without line breaks.
 */
#include "cast_engine/core/proxy/http/http_response.h"

namespace cast_engine {

HttpResponse::HttpResponse(int status)
    : _status(status)
{
}

void HttpResponse::addHeader(const QByteArray &name, const QByteArray &value)
{
    // Repeated names are kept as separate fields, in the order added.
    _headers.append({name, value});
}

bool HttpResponse::hasHeader(QByteArrayView name) const
{
    for (const auto &field : _headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray HttpResponse::toHttp11(bool headOnly) const
{
    QByteArray out = head("HTTP/1.1");
    // Removes the two bytes of the blank line, so that the fields below still belong to the head.
    out.chop(2);
    const bool bodyAllowed = _status >= 200 && _status != 204 && _status != 304;
    // A length set by the caller wins. For HEAD the length of the body is still announced, though
    // the body is left out.
    if (bodyAllowed && !hasHeader("Content-Length"))
        out += "Content-Length: " + QByteArray::number(_body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (!headOnly && bodyAllowed)
        out += _body;
    return out;
}

QByteArray HttpResponse::http10Head() const
{
    return head("HTTP/1.0");
}

QByteArray HttpResponse::http11StreamHead() const
{
    // No length is added here, so unless the caller's fields frame the body, its end is the close
    // of the connection.
    QByteArray out = head("HTTP/1.1");
    out.chop(2);
    return out + "Connection: close\r\n\r\n";
}

QByteArray HttpResponse::head(QByteArrayView version) const
{
    QByteArray out;
    out += version.toByteArray() + ' ' + QByteArray::number(_status) + ' ' + reasonPhrase(_status) + "\r\n";
    for (const auto &[name, value] : _headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    return out;
}

QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

} // namespace cast_engine
