#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace cast_engine {

/// Posts SOAP actions to a renderer's control URLs. Every request is bounded by a transfer time-out,
/// so a renderer that hangs cannot hold a caller for good; redirects are not followed. Requests in
/// flight keep the HTTP client alive, so the owner may go first.
class DlnaHttpClient
{
public:
    explicit DlnaHttpClient(std::chrono::milliseconds requestTimeout);

    /// The UPnP form of "User-Agent" every request carries.
    static const QByteArray userAgent;

    /// The answer's body for a status below 400. Throws ProtocolException(dlna) "DLNA SOAP error: HTTP "
    /// + status for 400 and above, DlnaRequestError when no answer came.
    QCoro::Task<QString> sendAction(QString controlUrl, QString serviceType, QString actionName, QString body) const;

private:
    std::shared_ptr<QNetworkAccessManager> _client;
    std::chrono::milliseconds _requestTimeout;
};

} // namespace cast_engine
