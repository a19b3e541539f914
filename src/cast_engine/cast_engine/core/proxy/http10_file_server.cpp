/*
 * Answers a request for a local file by reducing it to one ByteRange, from which status line,
 * length fields and body all follow. serve() opens the file, gets the range from rangeFor(),
 * writes what head() builds and passes the open file to FileBodySender. rangeFor() and head()
 * touch no connection, so MediaProxy also calls them for answers it sends straight from a
 * descriptor.
 */
#include "cast_engine/core/proxy/http10_file_server.h"

#include "cast_engine/core/proxy/body/file_body_sender.h"
#include "cast_engine/core/proxy/http/byte_range.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/http/http_response.h"

#include <charconv>
#include <iterator>

namespace cast_engine {

// False comes only before the first write, so the caller can still send its own 404.
bool Http10FileServer::serve(HttpConnection *connection, const QString &path, const QByteArray &contentType,
                             const ProxySettings &settings)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file->size();
    const HttpRequest &request = connection->request();
    const ByteRange range = rangeFor(request, size);

    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        HttpResponse response(416);
        response.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
        // http10Head() adds no length of its own.
        response.addHeader("Content-Length", "0");
        connection->write(response.http10Head());
        connection->finish();
        return true;
    }
    connection->write(head(range, size, contentType));
    if (request.isHead()) {
        connection->finish();
        return true;
    }
    FileBodySender::send(connection, std::move(file), range.start, range.length(), settings);
    return true;
}

ByteRange Http10FileServer::rangeFor(const HttpRequest &request, qint64 size)
{
    // A repeated "Range" field is as unusable as a list of ranges: the whole file is sent.
    const QByteArray rangeValue = request.header("Range");
    // The view points into rangeValue, which must therefore outlive the forFile() call.
    const auto header = request.headerCount("Range") == 1 ? std::optional<QByteArrayView>(rangeValue) : std::nullopt;
    return ByteRange::forFile(header, size);
}

QByteArray Http10FileServer::head(const ByteRange &range, qint64 size, const QByteArray &contentType)
{
    // Written out in one buffer: it is on the path of every range a receiver asks for.
    const auto appendNumber = [](QByteArray &out, qint64 value) {
        // A qint64 takes at most 20 characters with its sign, so to_chars cannot run out of room.
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        out.append(digits, end - digits);
    };
    const bool partial = range.kind == ByteRange::Kind::Partial;
    QByteArray out;
    out.reserve(160 + contentType.size());
    out += partial ? "HTTP/1.0 206 Partial Content\r\n" : "HTTP/1.0 200 OK\r\n";
    out += "Content-Type: ";
    out += contentType;
    out += "\r\nContent-Length: ";
    appendNumber(out, range.length());
    out += "\r\nAccept-Ranges: bytes\r\n";
    // The end is inclusive: the first 500 bytes of 1000 read "bytes 0-499/1000".
    if (partial) {
        out += "Content-Range: bytes ";
        appendNumber(out, range.start);
        out += '-';
        appendNumber(out, range.end);
        out += '/';
        appendNumber(out, size);
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}

} // namespace cast_engine
