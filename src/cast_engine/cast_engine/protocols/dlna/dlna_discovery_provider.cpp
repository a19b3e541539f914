/*
 * Runs an SSDP search and reports the renderers found as a growing list. Starting a search binds a
 * socket, sends the request and arms two timers, one for the repeat and one for the end of
 * reporting. Each datagram is parsed and checked, then a detached coroutine fetches its
 * description, stores the device and publishes the list. The search number, the device map and the
 * order list are shared between these steps, and the coroutines must recheck them after waiting,
 * since a new search may have begun.
 */
#include "cast_engine/protocols/dlna/dlna_discovery_provider.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"
#include "cast_engine/core/proxy/upstream_reply.h"
#include "cast_engine/protocols/dlna/dlna_device_description.h"
#include "cast_engine/protocols/dlna/ssdp_message.h"
#include "cast_engine/utils/multicast_interfaces.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Replies end inside their own signal, where the coroutine resumes; they are deleted a turn later.
struct LaterDeleter
{
    void operator()(UpstreamReply *reply) const { reply->deleteLater(); }
};

// A dual-stack socket can report an IPv4 sender in its IPv6-mapped form, which does not compare
// equal to the plain one. Other IPv6 addresses pass unchanged.
QHostAddress withoutV4Mapping(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

} // namespace

DlnaDiscoveryProvider::DlnaDiscoveryProvider(SocketBinder socketBinder, DescriptionFetcher descriptionFetcher,
                                             SsdpSearchTarget target, CastTimings timings, QObject *parent)
    : DeviceDiscoveryProvider(parent)
    , _socketBinder(socketBinder ? std::move(socketBinder) : SocketBinder(&DlnaDiscoveryProvider::bindUdpSocket))
    , _target(std::move(target))
    , _timings(timings)
    , _datagram(SsdpMessage::mSearch(SsdpMessage::mediaRendererTarget.toString()).toLatin1())
{
    if (descriptionFetcher) {
        _descriptionFetcher = std::move(descriptionFetcher);
    } else {
        // Copied into the lambda, so the default fetcher holds no pointer to the provider.
        const auto timeout = _timings.dlnaDescriptionTimeout;
        _descriptionFetcher
            = [timeout](QString url) { return fetchDescription(std::move(url), timeout, maxDescriptionBytes); };
    }
    _resendTimer.setSingleShot(true);
    QObject::connect(&_resendTimer, &QTimer::timeout, this, [this] { sendSearch(); });
    _searchTimer.setSingleShot(true);
    QObject::connect(&_searchTimer, &QTimer::timeout, this, [this] {
        // The search's reporting ends; late answers are still read and stored until stopDiscovery.
        if (_devicesSource)
            _devicesSource->close();
        // With the source gone, publish() returns early.
        _devicesSource.reset();
    });
}

DlnaDiscoveryProvider::~DlnaDiscoveryProvider()
{
    stopDiscovery();
}

EventStream<QList<CastDevice>> DlnaDiscoveryProvider::startDiscovery(std::chrono::milliseconds timeout)
{
    Q_UNUSED(timeout)
    stopDiscovery();
    _order.clear();
    _devices.clear();
    // Fetches still running from the previous search carry the old number, and describe() drops
    // their results.
    ++_search;
    _devicesSource.emplace(StreamKind::SingleListener);
    // Taken before the search begins, because a failing beginSearch() resets the source. The
    // caller then still holds a stream that carries the error and its end.
    EventStream<QList<CastDevice>> stream = _devicesSource->stream();
    beginSearch();
    return stream;
}

void DlnaDiscoveryProvider::beginSearch()
{
    try {
        _socket = _socketBinder(QHostAddress::AnyIPv4, 0);
        if (!_socket)
            throw std::runtime_error("no UDP socket for the SSDP search");
        // Our own search must not come back to us as if a renderer had sent it.
        _socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
        QObject::connect(_socket.get(), &QUdpSocket::readyRead, this, &DlnaDiscoveryProvider::onReadyRead);
        if (!sendSearch())
            throw std::runtime_error("cannot send the SSDP search: " + _socket->errorString().toStdString());
    } catch (const std::exception &error) {
        qCWarning(castLog) << "DLNA search failed:" << error.what();
        _socket.reset();
        _devicesSource->addError(std::current_exception());
        _devicesSource->close();
        _devicesSource.reset();
        return;
    }
    // Reached after a successful first send, so a failed search leaves no timer running. The
    // result of the repeated send is not looked at.
    _resendTimer.start(_timings.ssdpResend);
    _searchTimer.start(_timings.ssdpSearch);
}

bool DlnaDiscoveryProvider::sendSearch()
{
    if (!_socket)
        return false;
    if (!_target.address.isMulticast())
        return _socket->writeDatagram(_datagram, _target.address, _target.port) == _datagram.size();
    const QList<QNetworkInterface> interfaces = multicastInterfaces();
    if (interfaces.isEmpty())
        return _socket->writeDatagram(_datagram, _target.address, _target.port) == _datagram.size();
    bool sent = false;
    for (const QNetworkInterface &interface : interfaces) {
        _socket->setMulticastInterface(interface);
        // The write stands left of "||" so that it runs for every interface, even after an earlier
        // one succeeded. One complete send is enough for true.
        sent = _socket->writeDatagram(_datagram, _target.address, _target.port) == _datagram.size() || sent;
    }
    return sent;
}

void DlnaDiscoveryProvider::onReadyRead()
{
    // The socket is tested on each pass because handling an answer can publish a list, and a
    // listener may stop the discovery in response.
    while (_socket && _socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _socket->receiveDatagram();
        if (!datagram.isValid())
            continue;
        handleResponse(QString::fromLatin1(datagram.data()), withoutV4Mapping(datagram.senderAddress()));
    }
}

void DlnaDiscoveryProvider::handleResponse(const QString &text, const QHostAddress &sender)
{
    const SsdpResponse response = SsdpMessage::parseResponse(text);
    const std::optional<QString> uuid = SsdpMessage::extractUuid(response.usn);
    if (!response.location || !uuid || _devices.contains(*uuid))
        return;
    // Only the renderer itself may name where its description lives.
    const QUrl location(*response.location);
    QHostAddress host;
    if (location.scheme() != u"http"_s || !host.setAddress(location.host()) || withoutV4Mapping(host) != sender) {
        qCInfo(castLog) << "DLNA answer from" << sender << "ignored: its location is not http on its own address";
        return;
    }
    // The count includes fetches left over from earlier searches until they finish.
    if (_fetchesRunning >= maxConcurrentFetches) {
        qCInfo(castLog) << "DLNA answer from" << sender << "ignored: too many descriptions being fetched";
        return;
    }
    describe(*uuid, *response.location, _search);
}

// The strings are taken by value because the coroutine outlives the caller's variables. The task
// is not awaited by handleResponse(), so failures are caught and logged here.
QCoro::Task<void> DlnaDiscoveryProvider::describe(QString uuid, QString location, quint64 search)
{
    QPointer self(this);
    ++_fetchesRunning;
    std::optional<CastDevice> device;
    try {
        auto fetch = _descriptionFetcher(location);
        const QString document = co_await fetch;
        device = DlnaDeviceDescription::parse(document, location).toCastDevice();
    } catch (const std::exception &error) {
        qCInfo(castLog) << "DLNA renderer" << uuid << "dropped:" << error.what();
    }
    // The provider may have been destroyed during the wait, so no member may be touched before
    // this test.
    if (!self)
        co_return;
    // Lowered before the stale check, otherwise each outdated fetch would use up a slot for good.
    --_fetchesRunning;
    if (!device || search != _search)
        co_return;
    // The first and the repeated search can both start a fetch for one uuid, since
    // handleResponse() skips just the stored ones. The second result then replaces the device and
    // keeps its place in the order.
    if (!_devices.contains(uuid))
        _order.append(uuid);
    _devices.insert_or_assign(uuid, *device);
    publish();
}

void DlnaDiscoveryProvider::publish()
{
    if (!_devicesSource)
        return;
    // Sends the whole list each time: after A and then B, listeners get [A] and [A, B]. The lookup
    // succeeds because describe() stores a device for each uuid it appends.
    QList<CastDevice> list;
    list.reserve(_order.size());
    for (const QString &uuid : std::as_const(_order))
        list.append(_devices.find(uuid)->second);
    _devicesSource->add(list);
}

void DlnaDiscoveryProvider::stopDiscovery()
{
    _resendTimer.stop();
    _searchTimer.stop();
    _socket.reset();
    if (_devicesSource)
        _devicesSource->close();
    _devicesSource.reset();
}

void DlnaDiscoveryProvider::dispose()
{
    stopDiscovery();
}

std::unique_ptr<QUdpSocket> DlnaDiscoveryProvider::bindUdpSocket(const QHostAddress &address, quint16 port)
{
    auto socket = std::make_unique<QUdpSocket>();
    // ShareAddress is SO_REUSEADDR; without ReuseAddressHint no second socket may take the same port.
    if (!socket->bind(address, port, QAbstractSocket::ShareAddress))
        throw std::runtime_error("cannot bind the SSDP socket: " + socket->errorString().toStdString());
    // A time-to-live of 1 keeps the search on the local network, as routers do not forward it.
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    return socket;
}

QCoro::Task<QString> DlnaDiscoveryProvider::fetchDescription(QString url, std::chrono::milliseconds timeout,
                                                             qint64 maxBytes)
{
    // A client of its own for each fetch; the reply survives it should it go first.
    const auto client = std::make_shared<QNetworkAccessManager>();
    ProxySettings limits;
    limits.maxRedirects = 0;
    limits.maxWholeBodyBytes = maxBytes;
    limits.wholeBodyTimeout = timeout;
    limits.upstreamHeadersTimeout = timeout;
    const UpstreamFetcher fetcher(*client, limits);
    const std::unique_ptr<UpstreamReply, LaterDeleter> reply(fetcher.getWhole(url));
    // A reply that has already ended will not signal again, so waiting for it would never return.
    if (!reply->hasEnded()) {
        auto ending = qCoro(reply.get(), &UpstreamReply::ended);
        co_await ending;
    }
    if (reply->hasFailed())
        throw std::runtime_error(reply->errorString().toStdString());
    co_return QString::fromUtf8(reply->body());
}

} // namespace cast_engine
