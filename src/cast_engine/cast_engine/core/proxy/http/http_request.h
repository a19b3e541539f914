#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace cast_engine {

/// One parsed HTTP/1.x request head. The body, if any, is never read: every answer closes the
/// connection.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;
    /// Percent-decoded path without the query.
    QByteArray path;
    /// Raw query text after "?", without the "?".
    QByteArray query;
    int versionMinor = 1;
    /// Header fields in the order received, names as sent.
    QList<std::pair<QByteArray, QByteArray>> headers;

    /// Value of the first field named `name` (compared without case), empty when absent.
    QByteArray header(QByteArrayView name) const;
    /// How many fields are named `name` (compared without case).
    int headerCount(QByteArrayView name) const;
    bool hasQueryItem(const QString &name) const;
    /// Fully decoded value of the first query item named `name`.
    QString queryItemValue(const QString &name) const;
    bool isHead() const { return method == "HEAD"; }
};

} // namespace cast_engine
