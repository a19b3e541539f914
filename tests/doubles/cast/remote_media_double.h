#pragma once

#include "doubles/cast/media_double_request.h"
#include "doubles/cast/media_double_route.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <atomic>
#include <memory>

/// A remote media server on 127.0.0.1 for the casting engine's tests and benchmarks: serves bytes,
/// files and generated bodies with Range, chosen types and statuses, redirects, slow, endless and broken
/// bodies, and records every request. Each answer closes its connection; bodies are written with
/// back-pressure, so an endless body costs no memory.
///
/// Lives on the thread that calls `listen`; `requests()` may be read from any thread.
class RemoteMediaDouble : public QObject
{
    Q_OBJECT

public:
    explicit RemoteMediaDouble(QObject *parent = nullptr);

    /// Binds 127.0.0.1 on a free port.
    bool listen();
    /// Binds 127.0.0.1 on a free port and speaks TLS with the given certificate.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key);
    quint16 port() const { return _server->serverPort(); }
    /// "http://127.0.0.1:" + port + `path` ("https://" when speaking TLS).
    QString url(const QString &path) const;
    /// Body bytes handed to the sockets so far, over every request.
    qint64 bodyBytesSent() const { return _bodyBytesSent; }

    void setRoute(const QByteArray &path, const MediaDoubleRoute &route);
    void serveBytes(const QByteArray &path, const QByteArray &body, const QByteArray &contentType = {},
                    int status = 200);
    /// Serves every file below `directory` under `prefix` + its relative path, typed by its ending.
    void serveDirectory(const QByteArray &prefix, const QString &directory);
    void redirect(const QByteArray &path, const QByteArray &location, int status = 302);

    QList<MediaDoubleRequest> requests() const;
    /// The requests for one path.
    QList<MediaDoubleRequest> requestsFor(const QByteArray &path) const;
    void clearRequests();

    static QByteArray contentTypeFor(const QString &fileName);

Q_SIGNALS:
    void requestReceived(const QByteArray &path);

private:
    void onNewConnection();
    void answer(class QTcpSocket *socket, const MediaDoubleRequest &request);

    bool listenOn(std::unique_ptr<QTcpServer> server);

    std::unique_ptr<QTcpServer> _server;
    bool _tls = false;
    std::atomic<qint64> _bodyBytesSent {0};
    QHash<QByteArray, MediaDoubleRoute> _routes;
    QList<std::pair<QByteArray, QString>> _directories;
    mutable QMutex _mutex;
    QList<MediaDoubleRequest> _requests;
};
