#pragma once

#include "raw_http_client.h"

#include <QByteArray>
#include <QUrl>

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
