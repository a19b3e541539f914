#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

/// One request the renderer double received, as sent.
struct DlnaRendererRequest
{
    QByteArray method;
    QByteArray path;
    /// Header fields in the order received.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// The action named by "SOAPAction" (after its "#"), empty for other requests.
    QString action;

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
