#include "cast_engine/core/proxy/http10_file_server.h"

#include "cast_engine/core/proxy/byte_range.h"
#include "cast_engine/core/proxy/file_body_sender.h"
#include "cast_engine/core/proxy/http_connection.h"
#include "cast_engine/core/proxy/http_response.h"

namespace cast_engine {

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
    const auto header = request.headerCount("Range") == 1 ? std::optional<QByteArrayView>(rangeValue) : std::nullopt;
    return ByteRange::forFile(header, size);
}

QByteArray Http10FileServer::head(const ByteRange &range, qint64 size, const QByteArray &contentType)
{
    const bool partial = range.kind == ByteRange::Kind::Partial;
    HttpResponse response(partial ? 206 : 200);
    response.addHeader("Content-Type", contentType);
    response.addHeader("Content-Length", QByteArray::number(range.length()));
    response.addHeader("Accept-Ranges", "bytes");
    if (partial) {
        response.addHeader("Content-Range",
                           "bytes " + QByteArray::number(range.start) + '-' + QByteArray::number(range.end) + '/'
                               + QByteArray::number(size));
    }
    return response.http10Head();
}

} // namespace cast_engine
