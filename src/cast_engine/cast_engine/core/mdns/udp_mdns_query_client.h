#pragma once

#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/mdns/mdns_endpoint.h"
#include "cast_engine/core/mdns/mdns_query_client.h"
#include "cast_engine/core/mdns/mdns_record_cache.h"

#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QObject>

#include <deque>
#include <map>
#include <memory>

class QNetworkDatagram;
class QUdpSocket;

namespace cast_engine {

/// The mDNS query client over a UDP socket, with a bounded answer cache that honours TTLs.
///
/// Start binds the endpoint's bind port shared and joins the group on every up, multicast-capable IPv4
/// interface; each question goes out on each of them (multicast, "QM"). When the port cannot be had
/// (on Windows the system's own responder may hold 5353), it says so once and asks one-shot questions
/// from an ephemeral port instead, which responders answer by unicast (RFC 6762 §5.1 and §6.7). Only
/// when no socket at all can be bound does start fail.
///
/// Answers are hostile input: a response counts only when it comes from the port it must come from and
/// from an address on one of the host's own subnets (from the endpoint itself when that is unicast),
/// and in one-shot mode only when it carries the id of a question asked; a datagram the codec refuses
/// is dropped with a debug line. A lookup ends `mdnsLookup` after its question, or at once from the cache.
class UdpMdnsQueryClient : public QObject, public MdnsQueryClient
{
    Q_OBJECT

public:
    /// A lookup hands out at most this many records; later distinct ones are left out.
    static constexpr int maxRecordsPerLookup = 64;

    explicit UdpMdnsQueryClient(MdnsEndpoint endpoint = {}, CastTimings timings = {}, QObject *parent = nullptr);
    ~UdpMdnsQueryClient() override;

    void start() override;
    EventStream<DnsRecord> lookup(DnsRecordType type, const DnsName &name) override;
    void stop() override;

    /// True when the bind port could not be had and questions go out one-shot from an ephemeral port.
    bool isOneShot() const { return _oneShot; }
    /// The interfaces the group was joined on; none for a unicast endpoint or in one-shot mode.
    const QList<QNetworkInterface> &joinedInterfaces() const { return _joined; }
    /// The port the client listens on, 0 while stopped.
    quint16 localPort() const;

private:
    struct Lookup
    {
        DnsRecordType type;
        DnsName name;
        EventSource<DnsRecord> source {StreamKind::SingleListener};
        QList<DnsRecord> delivered;
    };

    /// The reason when the port cannot be bound; empty once bound.
    QString bindSocket(quint16 port);
    bool sendQuestion(DnsRecordType type, const DnsName &name);
    void onReadyRead();
    void handleDatagram(const QNetworkDatagram &datagram);
    bool acceptsSender(const QHostAddress &sender, int senderPort, quint16 id) const;
    void deliver(const DnsRecord &record);
    void finishLookup(quint64 serial);

    MdnsEndpoint _endpoint;
    CastTimings _timings;
    std::unique_ptr<QUdpSocket> _socket;
    bool _oneShot = false;
    QList<QNetworkInterface> _joined;
    /// Where multicast questions go out; empty: the default multicast route.
    QList<QNetworkInterface> _sendInterfaces;
    QList<QNetworkAddressEntry> _localSubnets;
    /// Ids of the recent one-shot questions, oldest first.
    std::deque<quint16> _questionIds;
    MdnsRecordCache _cache;
    std::map<quint64, Lookup> _lookups;
    quint64 _nextLookup = 0;
};

} // namespace cast_engine
