/*
 * Looks up header fields and query items by scanning or parsing again on each call, with nothing
 * cached. Since an absent field and an empty one both give an empty value, `headerCount` is what
 * tells them apart.
 */
#include "cast_engine/core/proxy/http/http_request.h"

#include <QUrlQuery>

namespace cast_engine {

QByteArray HttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

int HttpRequest::headerCount(QByteArrayView name) const
{
    int count = 0;
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

bool HttpRequest::hasQueryItem(const QString &name) const
{
    return QUrlQuery(QString::fromUtf8(query)).hasQueryItem(name);
}

QString HttpRequest::queryItemValue(const QString &name) const
{
    // Percent escapes are decoded but a plus sign stays: "a%20b+c" gives "a b+c".
    return QUrlQuery(QString::fromUtf8(query)).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace cast_engine
