#pragma once

#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/device_discovery_provider.h"
#include "cast_engine/protocols/dlna/ssdp_search_target.h"

#include <QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QUdpSocket;

namespace cast_engine {

/// Finds DLNA media renderers: an SSDP search for MediaRenderer:1, repeated once, then the description
/// of every renderer that answers.
///
/// Answers are not trusted blindly: one is followed only when its LOCATION is http with an IP address as
/// host, equal to the address the answer came from; the description fetch is bounded in time and size;
/// the description's own URLs are checked as DlnaDeviceDescription says.
///
/// A search reports for `ssdpSearch` whatever time-out it is given; its timers belong to it alone, so a
/// search started soon after another is never cut short by the earlier one.
class DlnaDiscoveryProvider : public DeviceDiscoveryProvider
{
    Q_OBJECT

public:
    /// A UDP socket bound to (address, port); throws std::runtime_error when binding fails.
    using SocketBinder = std::function<std::unique_ptr<QUdpSocket>(const QHostAddress &address, quint16 port)>;
    /// The document at a URL, whatever the answer's status; throws when it cannot be read.
    using DescriptionFetcher = std::function<QCoro::Task<QString>(QString url)>;

    /// The largest description read; a longer one drops its renderer.
    static constexpr qint64 maxDescriptionBytes = 256 * 1024;
    /// Description fetches running at once; answers beyond them are ignored (the renderer answers
    /// the repeated search once more), so a flood of answers cannot pile up fetches.
    static constexpr int maxConcurrentFetches = 16;

    /// Empty binder or fetcher: the defaults (`bindUdpSocket`, `fetchDescription` bounded by the
    /// timings).
    explicit DlnaDiscoveryProvider(SocketBinder socketBinder = {}, DescriptionFetcher descriptionFetcher = {},
                                   SsdpSearchTarget target = {}, CastTimings timings = {}, QObject *parent = nullptr);
    ~DlnaDiscoveryProvider() override;

    CastProtocol protocol() const override { return CastProtocol::Dlna; }
    EventStream<QList<CastDevice>> startDiscovery(std::chrono::milliseconds timeout) override;
    void stopDiscovery() override;
    void dispose() override;

    /// Address reuse on, port reuse off, multicast time-to-live 1.
    static std::unique_ptr<QUdpSocket> bindUdpSocket(const QHostAddress &address, quint16 port);
    /// A GET of `url` over a client of its own: http only, no redirects, at most `maxBytes` of body
    /// within `timeout`; the body as UTF-8 whatever the status.
    static QCoro::Task<QString> fetchDescription(QString url, std::chrono::milliseconds timeout, qint64 maxBytes);

private:
    void beginSearch();
    /// Sends the search once; false when no datagram left.
    bool sendSearch();
    void onReadyRead();
    void handleResponse(const QString &text, const QHostAddress &sender);
    QCoro::Task<void> describe(QString uuid, QString location, quint64 search);
    void publish();

    SocketBinder _socketBinder;
    DescriptionFetcher _descriptionFetcher;
    SsdpSearchTarget _target;
    CastTimings _timings;
    std::unique_ptr<QUdpSocket> _socket;
    std::optional<EventSource<QList<CastDevice>>> _devicesSource;
    QTimer _resendTimer;
    QTimer _searchTimer;
    /// Renderers of the current search by uuid, in the order they were first stored.
    QStringList _order;
    std::map<QString, CastDevice> _devices;
    /// Counts searches, so that a description fetched for an earlier one is dropped.
    quint64 _search = 0;
    int _fetchesRunning = 0;
    QByteArray _datagram;
};

} // namespace cast_engine
