/*
 * Walks from a service type to usable service entries by chained lookups: PTR answers name
 * instances, an instance's SRV records name a host and port, the host's A records give addresses,
 * and the TXT entries are read for each address. discover() hands back the stream while walk()
 * runs on as a coroutine that owns the client and shares the output. Lookups run one after
 * another. The nested coroutines report a departed listener as false, so the walk unwinds to
 * walk(), which stops the client and closes the stream.
 */
#include "cast_engine/core/mdns/mdns_discovery.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/core/event_stream_reader.h"
#include "cast_engine/core/mdns/udp_mdns_query_client.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QHostAddress>
#include <QSet>

namespace cast_engine {

namespace {

constexpr int queryRounds = 3;

// Rethrows to get at the message. The pointer must hold an exception, as rethrowing a null one is
// undefined.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

/// The walk's output; the walk stops once its listener has cancelled.
struct WalkOutput
{
    EventSource<MdnsServiceInfo> source {StreamKind::SingleListener};

    bool isCancelled() const { return source.isAbandoned(); }
};

QMap<QString, QString> readTxt(const QList<DnsRecord> &records)
{
    QMap<QString, QString> txt;
    // All records fill one map, so a key in a later record replaces the earlier value.
    for (const DnsRecord &record : records)
        MdnsServiceInfo::readTxtRecord(record.text(), txt);
    return txt;
}

/// The TXT entries of an instance; a failing lookup keeps what was read before it failed.
QCoro::Task<QMap<QString, QString>> lookUpTxt(MdnsQueryClient &client, const WalkOutput &output,
                                              const DnsName &instance, std::chrono::milliseconds recordWait)
{
    // Declared outside the try, so that the records read before a failure are still there after
    // the catch.
    QList<DnsRecord> records;
    if (output.isCancelled())
        co_return {};
    try {
        EventStreamReader<DnsRecord> texts(client.lookup(DnsRecordType::Txt, instance));
        while (!output.isCancelled()) {
            auto nextText = texts.next(recordWait);
            std::optional<DnsRecord> text = co_await nextText;
            if (!text)
                break;
            records.append(*text);
        }
    } catch (...) {
        qCDebug(castLog) << "mDNS TXT lookup of" << instance.toText()
                         << "failed:" << describe(std::current_exception());
    }
    co_return readTxt(records);
}

/// Emits one item per address of one SRV record; false once the listener has gone.
QCoro::Task<bool> resolveService(MdnsQueryClient &client, WalkOutput &output, const DnsName &instance,
                                 DnsRecord service, std::chrono::milliseconds recordWait)
{
    if (output.isCancelled())
        co_return false;
    try {
        EventStreamReader<DnsRecord> addresses(client.lookup(DnsRecordType::A, service.target));
        while (!output.isCancelled()) {
            auto nextAddress = addresses.next(recordWait);
            std::optional<DnsRecord> address = co_await nextAddress;
            if (!address)
                break;
            // Asked only once an address is known, so a host without one costs no TXT lookup; a
            // host with two addresses is asked twice.
            auto readingTxt = lookUpTxt(client, output, instance, recordWait);
            QMap<QString, QString> txt = co_await readingTxt;
            // The listener may have cancelled while the TXT lookup was waiting.
            if (output.isCancelled())
                co_return false;
            output.source.add({instance.toText(), QHostAddress(address->ipv4).toString(), int(service.port), txt});
        }
    } catch (...) {
        // The failure stops here, so the result is still true for a present listener and the
        // instance's next SRV record gets its turn.
        qCDebug(castLog) << "mDNS address lookup of" << service.target.toText()
                         << "failed:" << describe(std::current_exception());
    }
    co_return !output.isCancelled();
}

/// Resolves one instance named by a PTR answer; false once the listener has gone.
QCoro::Task<bool> resolveInstance(MdnsQueryClient &client, WalkOutput &output, DnsName instance,
                                  std::chrono::milliseconds recordWait)
{
    if (output.isCancelled())
        co_return false;
    try {
        EventStreamReader<DnsRecord> services(client.lookup(DnsRecordType::Srv, instance));
        while (!output.isCancelled()) {
            auto nextService = services.next(recordWait);
            std::optional<DnsRecord> service = co_await nextService;
            if (!service)
                break;
            auto resolving = resolveService(client, output, instance, *service, recordWait);
            if (!co_await resolving)
                co_return false;
        }
    } catch (...) {
        // Logged and not passed on: an exception reaching walk() would end the whole stream for
        // one bad instance.
        qCDebug(castLog) << "mDNS service lookup of" << instance.toText()
                         << "failed:" << describe(std::current_exception());
    }
    co_return !output.isCancelled();
}

// Nobody awaits this coroutine, and discover() returns while it is suspended. It therefore takes
// its name and timings by value and owns the client; the nested coroutines may take references
// because this frame outlives them.
QCoro::Task<void> walk(std::shared_ptr<WalkOutput> output, std::unique_ptr<MdnsQueryClient> client, DnsName serviceType,
                       CastTimings timings)
{
    try {
        client->start();
    } catch (const std::exception &error) {
        // A client that cannot start gives an empty stream, not an error.
        qCInfo(castLog) << "mDNS discovery cannot start:" << error.what();
        output->source.close();
        co_return;
    }
    // Instances already resolved, by name, over all rounds.
    QSet<QByteArray> handled;
    try {
        // Repeats the question because multicast answers can get lost; with three rounds there are
        // at most two pauses.
        for (int round = 0; round < queryRounds && !output->isCancelled(); ++round) {
            if (round > 0) {
                auto pause = QCoro::sleepFor(timings.mdnsRoundPause);
                co_await pause;
                if (output->isCancelled())
                    break;
            }
            EventStreamReader<DnsRecord> answers(client->lookup(DnsRecordType::Ptr, serviceType));
            while (!output->isCancelled()) {
                auto nextAnswer = answers.next();
                std::optional<DnsRecord> answer = co_await nextAnswer;
                if (!answer)
                    break;
                // The key folds ASCII case, so two spellings of one instance count as the same.
                const QByteArray key = answer->target.key();
                if (handled.contains(key))
                    continue;
                // Marked before resolving, so each instance is resolved at most once over the
                // rounds, whatever its lookups give.
                handled.insert(key);
                auto resolving = resolveInstance(*client, *output, answer->target, timings.mdnsRecordWait);
                // False means the listener has gone, so this break leaves the round and the outer
                // condition then ends the walk.
                if (!co_await resolving)
                    break;
            }
        }
    } catch (...) {
        client->stop();
        // The error must go out before the close, while the stream can still carry it.
        output->source.addError(std::current_exception());
        output->source.close();
        co_return;
    }
    client->stop();
    output->source.close();
}

} // namespace

EventStream<MdnsServiceInfo> MdnsDiscovery::discover(const QString &serviceType, ClientFactory makeClient,
                                                     CastTimings timings)
{
    auto output = std::make_shared<WalkOutput>();
    // Taken before the walk starts: a QCoro task runs at once up to its first suspension, and by
    // then a failed start has already closed the source.
    EventStream<MdnsServiceInfo> stream = output->source.stream();
    std::unique_ptr<MdnsQueryClient> client
        = makeClient ? makeClient() : std::make_unique<UdpMdnsQueryClient>(MdnsEndpoint {}, timings);
    // The type is parsed here, so a malformed one raises DnsFormatError to the caller and not
    // through the stream.
    walk(output, std::move(client), DnsName::fromText(serviceType), timings);
    return stream;
}

} // namespace cast_engine
