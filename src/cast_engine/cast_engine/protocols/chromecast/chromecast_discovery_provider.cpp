/*
 * Turns a stream of resolved mDNS instances into a stream of growing device lists. startDiscovery
 * ends the previous search, subscribes to the lookup and starts the timer; onServiceFound drops
 * ids it already holds and lets publish emit the whole list again. The output closes when the
 * lookup ends, the timer fires or stopDiscovery is called, so _output, _order and _found belong to
 * one search at a time.
 */
#include "cast_engine/protocols/chromecast/chromecast_discovery_provider.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/core/mdns/mdns_discovery.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

ChromecastDiscoveryProvider::ChromecastDiscoveryProvider(Lookup lookup, CastTimings timings, QObject *parent)
    : DeviceDiscoveryProvider(parent)
    , _timings(timings)
{
    if (lookup) {
        _lookup = std::move(lookup);
    } else {
        // The timings are captured by value, since the lookup is called long after the
        // constructor's argument is gone.
        _lookup = [timings](const QString &type) { return MdnsDiscovery::discover(type, {}, timings); };
    }
    _searchTimer.setSingleShot(true);
    QObject::connect(&_searchTimer, &QTimer::timeout, this, &ChromecastDiscoveryProvider::stopDiscovery);
}

ChromecastDiscoveryProvider::~ChromecastDiscoveryProvider()
{
    stopDiscovery();
}

QString ChromecastDiscoveryProvider::friendlyName(const MdnsServiceInfo &service)
{
    if (const auto fn = service.txt.constFind(u"fn"_s); fn != service.txt.cend())
        return *fn;
    // "Den._googlecast._tcp.local" has its cut at 3 and gives "Den"; a cut of 0 or -1 keeps the
    // whole name rather than an empty one.
    const qsizetype cut = service.name.indexOf(u"._"_s);
    return cut >= 1 ? service.name.left(cut) : service.name;
}

QString ChromecastDiscoveryProvider::deviceId(const MdnsServiceInfo &service)
{
    if (const auto id = service.txt.constFind(u"id"_s); id != service.txt.cend())
        return *id;
    return service.txt.value(u"deviceid"_s);
}

CastDevice ChromecastDiscoveryProvider::toChromecastDevice(const MdnsServiceInfo &service)
{
    return CastDevice(deviceId(service), friendlyName(service), CastProtocol::Chromecast, QHostAddress(service.address),
                      service.port, service.txt);
}

EventStream<QList<CastDevice>> ChromecastDiscoveryProvider::startDiscovery(std::chrono::milliseconds timeout)
{
    Q_UNUSED(timeout)
    stopDiscovery();
    _order.clear();
    _found.clear();
    _output.emplace(StreamKind::SingleListener);
    EventStream<QList<CastDevice>> stream = _output->stream();
    try {
        const EventStream<MdnsServiceInfo> services = _lookup(serviceType);
        _serviceSubscription = services.subscribe([this](const MdnsServiceInfo &service) { onServiceFound(service); },
                                                  [this](std::exception_ptr error) {
                                                      if (_output)
                                                          _output->addError(error);
                                                  },
                                                  [this] {
                                                      if (_output)
                                                          _output->close();
                                                  });
    } catch (const std::exception &error) {
        // A lookup that throws does not reach the caller as an exception: the stream returned is
        // already closed, and the timer is not started.
        qCInfo(castLog) << "Chromecast discovery cannot start:" << error.what();
        _output->close();
        _output.reset();
        return stream;
    }
    _searchTimer.start(_timings.mdnsSearch);
    return stream;
}

void ChromecastDiscoveryProvider::onServiceFound(const MdnsServiceInfo &service)
{
    const CastDevice device = toChromecastDevice(service);
    // Instances with neither id key share the empty id, so only the first of them is listed.
    if (_found.contains(device.id()))
        return;
    _order.append(device.id());
    _found.insert(device.id(), device);
    publish();
}

void ChromecastDiscoveryProvider::publish()
{
    if (!_output || _output->isClosed())
        return;
    QList<CastDevice> devices;
    devices.reserve(_order.size());
    // QHash keeps no stable order, so the list is rebuilt through _order and devices do not change
    // places between two lists.
    for (const QString &id : std::as_const(_order))
        devices.append(*_found.constFind(id));
    _output->add(devices);
}

void ChromecastDiscoveryProvider::stopDiscovery()
{
    _searchTimer.stop();
    // Cancelled before the output closes, so that no late service or error reaches a search that
    // is over.
    _serviceSubscription.cancel();
    if (_output)
        _output->close();
    _output.reset();
}

void ChromecastDiscoveryProvider::dispose()
{
    stopDiscovery();
}

} // namespace cast_engine
