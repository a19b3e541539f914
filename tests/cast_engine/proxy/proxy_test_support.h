#pragma once

#include "raw_http_client.h"

#include <QByteArray>
#include <QUrl>

#include <utility>

/// The answer of a request to `url` on loopback.
inline QByteArray fetchUrl(const QString &url, const QByteArray &extraHeaders = {}, const QByteArray &method = "GET")
{
    return RawHttpClient::exchange(QUrl(url).port(), RawHttpClient::request(url, extraHeaders, method), {}, 15000);
}

/// The head of an answer, blank line included.
inline QByteArray answerHead(const QByteArray &answer)
{
    return answer.left(answer.indexOf("\r\n\r\n") + 4);
}

inline QByteArray answerBody(const QByteArray &answer)
{
    return answer.sliced(answerHead(answer).size());
}

/// The value of a field of an answer's head, empty when absent.
inline QByteArray answerHeader(const QByteArray &answer, const QByteArray &name)
{
    for (const QByteArray &line : answerHead(answer).split('\n')) {
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.sliced(name.size() + 1).trimmed();
    }
    return {};
}

/// The body of a chunked answer: the data of its chunks in order, and whether the last chunk ended it.
inline std::pair<QByteArray, bool> dechunked(const QByteArray &body)
{
    QByteArray data;
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        if (lineEnd < 0)
            return {data, false};
        bool ok = false;
        const qsizetype size = body.mid(at, lineEnd - at).toLongLong(&ok, 16);
        if (!ok || lineEnd + 2 + size + 2 > body.size())
            return {data, false};
        if (size == 0)
            return {data, body.mid(lineEnd + 2) == "\r\n"};
        data += body.mid(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

/// The data of a complete chunked answer's body; "incomplete" when it broke off.
inline QByteArray chunkedBody(const QByteArray &answer)
{
    const auto [data, complete] = dechunked(answerBody(answer));
    return complete ? data : QByteArray("incomplete");
}

/// An MPEG-TS packet of `pid` filled with `fill`.
inline QByteArray tsPacket(int pid, char fill)
{
    QByteArray bytes(188, fill);
    bytes[0] = 0x47;
    bytes[1] = char((pid >> 8) & 0x1F);
    bytes[2] = char(pid & 0xFF);
    bytes[3] = 0x10;
    return bytes;
}
