#pragma once

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

/// A community-site double: a small HTTP/1.1 server on 127.0.0.1 that records every request and answers
/// from scripted routes. Routes match the method and the path without the query; a one-shot answer queued
/// with routeOnce() is used before the route's standing answer. Unmatched requests get the site's
/// "rest_no_route" 404. Lives on the thread that created it.
class SiteDouble : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest &)>;

    static constexpr QStringView restBase = u"/wp-json/reelmonde/v1";

    explicit SiteDouble(QObject *parent = nullptr);
    ~SiteDouble() override;

    /// Listens on 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port = 0);
    /// Stops listening and drops open connections, so that connecting is refused until listen() again.
    void close();
    quint16 port() const;
    /// "http://127.0.0.1:<port>": the origin to give the client.
    QUrl origin() const;
    /// REST base + path, as the double matches it: apiPath(u"/status") is "/wp-json/reelmonde/v1/status".
    static QString apiPath(QStringView path);

    /// path is the full path; use apiPath() for site operations.
    void route(const QByteArray &method, const QString &path, const ScriptedResponse &response);
    void route(const QByteArray &method, const QString &path, Handler handler);
    void routeOnce(const QByteArray &method, const QString &path, const ScriptedResponse &response);
    /// A path pattern where "{}" stands for one path segment, e.g. apiPath(u"/library/{}/rating").
    void routePattern(const QByteArray &method, const QString &pattern, Handler handler);
    void clearRoutes();

    const QList<RecordedRequest> &requests() const { return _requests; }
    /// Requests to one path (full path), in arrival order.
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { _requests.clear(); }
    /// Spins the event loop until count requests have arrived or the time is up.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000);

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

private:
    struct Route
    {
        QByteArray method;
        QString path;
        bool pattern = false;
        Handler handler;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const RecordedRequest &request);
    void respond(QTcpSocket *socket, const ScriptedResponse &response);
    ScriptedResponse answerFor(const RecordedRequest &request);

    QTcpServer _server;
    QList<Route> _routes;
    QHash<QString, QList<ScriptedResponse>> _once;
    QList<RecordedRequest> _requests;
    QHash<QTcpSocket *, QByteArray> _buffers;
};
