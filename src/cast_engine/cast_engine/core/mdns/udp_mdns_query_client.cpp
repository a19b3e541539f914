/*
 * Asks mDNS questions over one UDP socket and streams the matching answers to the callers. start()
 * must have bound the socket before lookup() can succeed; a lookup is served from _cache, or stays
 * in _lookups while its question is out and a timer runs. Datagrams pass from onReadyRead() to
 * handleDatagram(), which decodes them, checks the sender, fills the cache and hands live records
 * to deliver(). A waiting lookup ends when its timer fires or stop() runs. The mode chosen in
 * start(), _oneShot, decides whether questions carry remembered ids and which answers are
 * accepted.
 */
#include "cast_engine/core/mdns/udp_mdns_query_client.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/core/mdns/dns_format_error.h"
#include "cast_engine/core/mdns/dns_message_codec.h"
#include "cast_engine/utils/multicast_interfaces.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Responses must come from a host on the link, and RFC 6762 §11 has queriers send with a TTL of 255.
constexpr int multicastTtl = 255;
// Enough to tell the answers to the questions of one walk.
constexpr std::size_t rememberedQuestionIds = 64;

// Takes IPv4 entries from every interface that is up, loopback included, and not just from those
// the group is joined on; acceptsSender() matches senders against them.
QList<QNetworkAddressEntry> ipv4Subnets()
{
    QList<QNetworkAddressEntry> subnets;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        const auto entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                subnets.append(entry);
        }
    }
    return subnets;
}

bool isReadType(DnsRecordType type)
{
    return type == DnsRecordType::A || type == DnsRecordType::Ptr || type == DnsRecordType::Srv
        || type == DnsRecordType::Txt;
}

} // namespace

UdpMdnsQueryClient::UdpMdnsQueryClient(MdnsEndpoint endpoint, CastTimings timings, QObject *parent)
    : QObject(parent)
    , _endpoint(std::move(endpoint))
    , _timings(timings)
{
}

UdpMdnsQueryClient::~UdpMdnsQueryClient()
{
    stop();
}

quint16 UdpMdnsQueryClient::localPort() const
{
    return _socket ? _socket->localPort() : 0;
}

// _socket is replaced only after a successful bind, so a refused port leaves it as it was and
// start() can try again with port 0.
QString UdpMdnsQueryClient::bindSocket(quint16 port)
{
    auto socket = std::make_unique<QUdpSocket>();
    // Other mDNS software on the host holds 5353 too; every one of them must bind it shared.
    if (!socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return socket->errorString();
    _socket = std::move(socket);
    return {};
}

void UdpMdnsQueryClient::start()
{
    if (_socket)
        return;
    const bool multicast = _endpoint.group.isMulticast();
    _oneShot = false;
    _joined.clear();
    _sendInterfaces.clear();
    // A refused port is not fatal: the second attempt lets the system pick a free one, and only
    // its failure throws.
    if (const QString refused = bindSocket(_endpoint.bindPort); !refused.isEmpty()) {
        qCInfo(castLog).nospace().noquote()
            << "mDNS: port " << _endpoint.bindPort << " is held by other software (" << refused
            << "); asking one-shot questions from another port, answered by unicast";
        if (const QString error = bindSocket(0); !error.isEmpty())
            throw std::runtime_error("no UDP socket for mDNS can be bound: " + error.toStdString());
        _oneShot = true;
    }
    if (multicast) {
        _socket->setSocketOption(QAbstractSocket::MulticastTtlOption, multicastTtl);
        _sendInterfaces = multicastInterfaces();
        // One-shot answers come by unicast to the ephemeral port, so that mode needs no group
        // membership. An interface that refuses the join still stays in _sendInterfaces and is
        // asked.
        if (!_oneShot) {
            for (const QNetworkInterface &interface : std::as_const(_sendInterfaces)) {
                if (_socket->joinMulticastGroup(_endpoint.group, interface))
                    _joined.append(interface);
                else
                    qCDebug(castLog) << "mDNS: cannot join the group on" << interface.name() << _socket->errorString();
            }
        }
        // A snapshot: an address the host gains later is not matched until the client is stopped
        // and started again.
        _localSubnets = ipv4Subnets();
    }
    QObject::connect(_socket.get(), &QUdpSocket::readyRead, this, &UdpMdnsQueryClient::onReadyRead);
}

void UdpMdnsQueryClient::stop()
{
    _socket.reset();
    _questionIds.clear();
    // The map is emptied before any source closes, so code that calls back in during a close
    // cannot disturb this loop. Timers still pending find no entry afterwards.
    auto lookups = std::exchange(_lookups, {});
    for (auto &[serial, lookup] : lookups)
        lookup.source.close();
}

EventStream<DnsRecord> UdpMdnsQueryClient::lookup(DnsRecordType type, const DnsName &name)
{
    // Serials are not reused, not even across stop() and start(), so an old timer cannot end a
    // newer lookup.
    const quint64 serial = ++_nextLookup;
    auto [it, inserted] = _lookups.try_emplace(serial);
    Lookup &lookup = it->second;
    lookup.type = type;
    lookup.name = name;
    // Taken first, because the early exits below erase the entry and with it the source that
    // `lookup` refers to.
    EventStream<DnsRecord> stream = lookup.source.stream();
    if (!_socket) {
        lookup.source.addError(std::make_exception_ptr(std::runtime_error("the mDNS client is not running")));
        _lookups.erase(it);
        return stream;
    }
    // Any cached match completes the lookup without a question, so the caller gets just what is
    // held at this moment.
    const QList<DnsRecord> held = _cache.find(type, name);
    if (!held.isEmpty()) {
        for (const DnsRecord &record : held)
            lookup.source.add(record);
        _lookups.erase(it);
        return stream;
    }
    if (!sendQuestion(type, name)) {
        lookup.source.addError(std::make_exception_ptr(
            std::runtime_error("cannot send the mDNS question: " + _socket->errorString().toStdString())));
        _lookups.erase(it);
        return stream;
    }
    // The timer holds the serial rather than an iterator, which stop() could invalidate. Answers
    // do not end the lookup early, since several hosts may reply to one question.
    QTimer::singleShot(_timings.mdnsLookup, this, [this, serial] { finishLookup(serial); });
    return stream;
}

bool UdpMdnsQueryClient::sendQuestion(DnsRecordType type, const DnsName &name)
{
    DnsMessage query;
    // Ids run from 1 to 65535, the upper bound being exclusive. The 65th question pushes out the
    // oldest id, and answers to that one are then ignored.
    if (_oneShot) {
        // One-shot answers are told apart by the question's id (RFC 6762 §6.7).
        query.id = quint16(QRandomGenerator::global()->bounded(1, 0x10000));
        _questionIds.push_back(query.id);
        if (_questionIds.size() > rememberedQuestionIds)
            _questionIds.pop_front();
    }
    query.questions.append({name, type, dnsClassInternet, false});
    const QByteArray datagram = DnsMessageCodec::encode(query);
    const auto sendOnce = [this, &datagram] {
        return _socket->writeDatagram(datagram, _endpoint.group, _endpoint.port) == datagram.size();
    };
    // Without a known multicast interface, a single send leaves the route to the system.
    if (!_endpoint.group.isMulticast() || _sendInterfaces.isEmpty())
        return sendOnce();
    bool sent = false;
    for (const QNetworkInterface &interface : std::as_const(_sendInterfaces)) {
        _socket->setMulticastInterface(interface);
        // sendOnce() stands on the left so that an earlier success cannot short-circuit it; every
        // interface is tried, and one success is enough.
        sent = sendOnce() || sent;
    }
    return sent;
}

void UdpMdnsQueryClient::onReadyRead()
{
    // _socket is tested again on each pass in case stop() ran while the previous datagram was
    // being handled.
    while (_socket && _socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _socket->receiveDatagram();
        if (datagram.isValid())
            handleDatagram(datagram);
    }
}

void UdpMdnsQueryClient::handleDatagram(const QNetworkDatagram &datagram)
{
    DnsMessage message;
    try {
        message = DnsMessageCodec::decode(datagram.data());
    } catch (const DnsFormatError &error) {
        qCDebug(castLog) << "mDNS datagram from" << datagram.senderAddress() << "dropped:" << error.message();
        return;
    }
    // Questions (our own among them), other opcodes and error answers are not for us (RFC 6762 §18).
    if (!message.isResponse() || message.opcode() != 0 || message.responseCode() != 0)
        return;
    if (!acceptsSender(datagram.senderAddress(), datagram.senderPort(), message.id)) {
        qCDebug(castLog) << "mDNS answer from" << datagram.senderAddress() << datagram.senderPort() << "ignored";
        return;
    }
    // Additional records count too: responders often attach SRV, TXT and address records to a PTR
    // answer, and caching them can spare the follow-up questions.
    for (const auto *section : {&message.answers, &message.additionals}) {
        for (const DnsRecord &record : *section) {
            if (!isReadType(record.type) || record.recordClass != dnsClassInternet)
                continue;
            // A TTL of 0 is mDNS's goodbye: the cache is given the record, but no waiting lookup
            // receives it.
            _cache.insert(record);
            if (record.ttl > 0)
                deliver(record);
        }
    }
}

bool UdpMdnsQueryClient::acceptsSender(const QHostAddress &sender, int senderPort, quint16 id) const
{
    if (senderPort != _endpoint.port)
        return false;
    // A unicast endpoint is matched by address alone, without the id check. The conversion lets an
    // IPv4-mapped IPv6 form of the same address match.
    if (!_endpoint.group.isMulticast())
        return sender.isEqual(_endpoint.group, QHostAddress::ConvertV4MappedToIPv4);
    if (_oneShot && std::find(_questionIds.cbegin(), _questionIds.cend(), id) == _questionIds.cend())
        return false;
    // With a /24 entry, for example, a sender must share the first 24 bits of the host's address.
    return std::any_of(_localSubnets.cbegin(), _localSubnets.cend(), [&sender](const QNetworkAddressEntry &entry) {
        return sender.isInSubnet(entry.ip(), entry.prefixLength());
    });
}

void UdpMdnsQueryClient::deliver(const DnsRecord &record)
{
    // Lookups with the same type and name each get the record. Repeats, such as one answer heard
    // on two interfaces, are dropped by comparing data; after 64 distinct records the 65th is left
    // out.
    for (auto &[serial, lookup] : _lookups) {
        if (lookup.type != record.type || !(lookup.name == record.name))
            continue;
        const bool known = std::any_of(lookup.delivered.cbegin(), lookup.delivered.cend(),
                                       [&record](const DnsRecord &earlier) { return earlier.hasSameData(record); });
        if (known || lookup.delivered.size() >= maxRecordsPerLookup)
            continue;
        lookup.delivered.append(record);
        lookup.source.add(record);
    }
}

void UdpMdnsQueryClient::finishLookup(quint64 serial)
{
    const auto it = _lookups.find(serial);
    // The entry is already gone when stop() ran before the timer fired.
    if (it == _lookups.end())
        return;
    it->second.source.close();
    _lookups.erase(it);
}

} // namespace cast_engine
