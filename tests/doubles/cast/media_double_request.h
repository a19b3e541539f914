#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

/// One request the media double received, as sent.
struct MediaDoubleRequest
{
    QByteArray method;
    /// The path without the query, as sent (percent-encoded).
    QByteArray path;
    QByteArray query;
    /// Header fields in the order received.
    QList<std::pair<QByteArray, QByteArray>> headers;

    /// Value of the first field named `name` (compared without case), empty when absent.
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};
