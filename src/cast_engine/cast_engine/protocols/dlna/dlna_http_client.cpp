#include "cast_engine/protocols/dlna/dlna_http_client.h"

#include "cast_engine/core/protocol_exception.h"
#include "cast_engine/protocols/dlna/dlna_request_error.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Replies end inside their own signal, where the coroutine resumes; they are deleted a turn later.
struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

} // namespace

const QByteArray DlnaHttpClient::userAgent = "Reelmonde UPnP/1.0 DLNADOC/1.50";

DlnaHttpClient::DlnaHttpClient(std::chrono::milliseconds requestTimeout)
    : _client(std::make_shared<QNetworkAccessManager>())
    , _requestTimeout(requestTimeout)
{
}

QCoro::Task<QString> DlnaHttpClient::sendAction(QString controlUrl, QString serviceType, QString actionName,
                                                QString body) const
{
    // Held by the coroutine, so the client outlives a session destroyed while a request runs.
    const std::shared_ptr<QNetworkAccessManager> client = _client;
    QNetworkRequest request {QUrl(controlUrl)};
    request.setRawHeader("Content-Type", "text/xml; charset=utf-8");
    request.setRawHeader("SOAPAction", '"' + serviceType.toUtf8() + '#' + actionName.toUtf8() + '"');
    // Qt sends "Mozilla/5.0" when the field is empty; a renderer gets the UPnP form naming us instead.
    request.setRawHeader("User-Agent", userAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(_requestTimeout.count()));
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(client->post(request, body.toUtf8()));
    auto finished = qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    co_await finished;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw DlnaRequestError(u"DLNA request "_s + actionName + u" failed: "_s + reply->errorString());
    if (status.toInt() >= 400)
        throw ProtocolException(CastProtocol::Dlna, u"DLNA SOAP error: HTTP "_s + QString::number(status.toInt()));
    co_return QString::fromUtf8(reply->readAll());
}

} // namespace cast_engine
