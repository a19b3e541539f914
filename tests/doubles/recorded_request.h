#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

/// One request as the double received it, for assertions on exactly what the client sent.
struct RecordedRequest
{
    QByteArray method;
    /// Decoded path without the query.
    QString path;
    /// The query as sent, undecoded.
    QByteArray rawQuery;
    /// Decoded pairs in the order sent ("+" read as space).
    QList<std::pair<QString, QString>> query;
    /// Headers in the order sent, names as sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /// Case-insensitive look-up; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    /// The value of a query key; empty when absent.
    QString queryValue(const QString &key) const;
    bool hasQueryKey(const QString &key) const;
};
