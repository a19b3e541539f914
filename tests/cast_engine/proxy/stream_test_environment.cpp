/*
 * Builds the surroundings that the stream route tests run in and measures how the proxy treats a
 * client that stops reading. `prepare` comes first, since it makes the fixtures and starts the
 * double that media URLs point at; `restartProxy` then supplies the proxy that the stall check
 * relies on. That check plays a real client over loopback and only lets time pass between its
 * steps, which is when the proxy and the double get to move data. It judges the flow from both
 * ends: the bytes the double has sent and the bytes waiting in the proxy's socket.
 */
#include "stream_test_environment.h"

#include "cast_engine/core/hls/hls_stream_handler.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/session_proxy.h"
#include "cast_engine/table_host_network.h"
#include "doubles/cast/media_fixtures.h"
#include "raw_http_client.h"
#include "support/test_deadline.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;

QString StreamTestEnvironment::prepare()
{
    if (!_dir.isValid())
        return u"no temporary directory"_s;
    QString error;
    if (!MediaFixtures::make(_dir.path(), &error))
        return error;
    if (!media.listen())
        return u"the media double cannot listen"_s;
    media.serveDirectory("/media/", _dir.path());
    return {};
}

void StreamTestEnvironment::restartProxy(const ProxySettings &settings, HlsMuxedAudioSourceFactory muxedAudio)
{
    proxy = makeSessionProxy();
    proxy->setHostNetwork(std::make_shared<TableHostNetwork>(u"eth0 192.168.1.5/24"_s));
    proxy->setSettings(settings);
    if (muxedAudio) {
        // The factory is captured by value because handlers are made from it after this call has
        // returned.
        proxy->setRouteHandlerFactory(ProxyRouteType::HlsStream,
                                      [muxedAudio](MediaProxy &owner, QNetworkAccessManager &upstream) {
                                          return std::make_unique<HlsStreamHandler>(owner, upstream, muxedAudio);
                                      });
    }
    proxy->start(u"127.0.0.1"_s);
}

QByteArray StreamTestEnvironment::fixture(const QString &relativePath) const
{
    QFile file(_dir.filePath(relativePath));
    // A missing fixture ends the whole test program; an empty array would let a comparison with an
    // equally empty answer pass.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

QString StreamTestEnvironment::checkStalledReaderIsBounded(const QUrl &url)
{
    QTcpSocket client;
    // Once 64 KiB wait unread, Qt stops taking bytes from the socket, so the system's buffers fill
    // and the proxy can no longer write.
    client.setReadBufferSize(64 * 1024);
    client.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    if (!client.waitForConnected(5000))
        return u"cannot connect"_s;
    client.write(RawHttpClient::request(url.toString()));
    for (int i = 0; i < 500 && client.bytesAvailable() == 0; ++i)
        letTimePass(10);
    const QList<HttpConnection *> connections = proxy->findChildren<HttpConnection *>();
    // Exactly one connection may exist, or the queue measured below could belong to another
    // client.
    if (client.bytesAvailable() == 0 || connections.size() != 1)
        return u"no answer began"_s;
    // The reader takes nothing more: the proxy stops reading upstream, and so the double stops sending.
    // Buffers along the way fill first; a loaded machine takes a while for that.
    qint64 settled = media.bodyBytesSent();
    // At most 25 rounds of 200 ms, 5 s in all; a round that moves less than 1 MiB counts as
    // settled.
    for (int i = 0; i < 25; ++i) {
        letTimePass(200);
        const qint64 now = media.bodyBytesSent();
        if (now - settled < 1024 * 1024)
            break;
        settled = now;
    }
    const qint64 sentBefore = media.bodyBytesSent();
    letTimePass(500);
    const ProxySettings &settings = proxy->settings();
    const qint64 queued = connections.constFirst()->socket()->bytesToWrite();
    QString problem;
    if (queued > settings.writeBufferBytes + settings.upstreamReadBufferBytes)
        problem = u"the proxy queued "_s + QString::number(queued) + u" bytes"_s;
    else if (media.bodyBytesSent() > 64 * 1024 * 1024)
        problem = u"the double sent "_s + QString::number(media.bodyBytesSent()) + u" bytes"_s;
    // Unbounded, loopback would move hundreds of megabytes in that time.
    else if (media.bodyBytesSent() - sentBefore > 4 * 1024 * 1024)
        problem = u"the double went on sending while stalled"_s;
    if (problem.isEmpty()) {
        // Reading again resumes the flow.
        client.setReadBufferSize(0);
        qint64 received = 0;
        // Up to 1000 rounds of 5 ms.
        for (int i = 0; i < 1000 && received < 8 * 1024 * 1024; ++i) {
            letTimePass(5);
            received += client.readAll().size();
        }
        if (received < 8 * 1024 * 1024)
            problem = u"the flow did not resume"_s;
    }
    client.abort();
    // The proxy's side closes a little later than the client's; a connection left over would break
    // the count of one in a later check.
    for (int i = 0; i < 500 && !proxy->findChildren<HttpConnection *>().isEmpty(); ++i)
        letTimePass(10);
    return problem;
}
