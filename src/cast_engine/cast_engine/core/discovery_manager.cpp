/*
 * Merges the receiver lists of several providers into one stream, one timed round at a time.
 * Starting a round ends the previous one, opens a fresh output, subscribes to each provider and
 * arms the timer; every provider report replaces that provider's stored list and publishes a new
 * combined one. Address detection runs alongside and is not awaited, so lists published before it
 * completes are filtered with the address from an earlier round, if there is one.
 */
#include "cast_engine/core/discovery_manager.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/utils/network_utils.h"

#include <QPointer>
#include <QSet>
#include <array>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Computers that announce themselves as AirPlay receivers; "mac" alone covers the others.
constexpr std::array<QStringView, 5> airPlayComputerWords {u"macbook", u"imac", u"macpro", u"macmini", u"mac"};

QCoro::Task<std::optional<QString>> detectWithNetworkUtils()
{
    return NetworkUtils::getLocalIpAddress();
}

} // namespace

DiscoveryManager::DiscoveryManager(QList<std::shared_ptr<DeviceDiscoveryProvider>> providers, CastTimings timings,
                                   LocalAddressDetector localAddressDetector, QObject *parent)
    : QObject(parent)
    , _providers(std::move(providers))
    , _timings(timings)
    , _localAddressDetector(localAddressDetector ? std::move(localAddressDetector) : detectWithNetworkUtils)
{
    _roundTimer.setSingleShot(true);
    QObject::connect(&_roundTimer, &QTimer::timeout, this, &DiscoveryManager::stopDiscovery);
}

DiscoveryManager::~DiscoveryManager()
{
    stopDiscovery();
}

EventStream<QList<CastDevice>> DiscoveryManager::startDiscovery()
{
    stopDiscovery();
    _output.emplace(StreamKind::Broadcast);
    const auto stream = _output->stream();
    _latestLists.clear();
    _detectLocalAddress();

    for (int i = 0; i < _providers.size(); ++i) {
        const auto &provider = _providers.at(i);
        _activeProviders.append(provider);
        const auto providerStream = provider->startDiscovery(_timings.discoveryRound);
        _subscriptions.push_back(providerStream.subscribe(
            [this, i](const QList<CastDevice> &devices) {
                // Lists are keyed by provider index but kept in order of first report: if provider
                // 1 reports before provider 0, its entry stays first and wins for an id both have
                // found.
                const auto it = std::find_if(_latestLists.begin(), _latestLists.end(),
                                             [i](const auto &entry) { return entry.first == i; });
                if (it == _latestLists.end())
                    _latestLists.emplace_back(i, devices);
                else
                    it->second = devices;
                _emitCombined();
            },
            [provider = provider.get()](std::exception_ptr) {
                qCDebug(castLog) << "discovery provider" << plainName(provider->protocol()) << "reported an error";
            }));
    }

    // The timer belongs to this round: stopDiscovery (and so every new start) cancels it.
    _roundTimer.start(_timings.discoveryRound);
    // The stream was taken from the output above, so a caller who subscribes after this close
    // still receives the end.
    if (_providers.isEmpty())
        _output->close();
    return stream;
}

void DiscoveryManager::stopDiscovery()
{
    _roundTimer.stop();
    // Cancelling comes before the providers stop, so lists already queued for this round cannot
    // reach the next round's _latestLists.
    for (auto &subscription : _subscriptions)
        subscription.cancel();
    _subscriptions.clear();
    // Emptying the member first means a nested stopDiscovery finds no provider left to stop.
    const auto active = std::exchange(_activeProviders, {});
    for (const auto &provider : active)
        provider->stopDiscovery();
    if (_output) {
        _output->close();
        _output.reset();
    }
}

void DiscoveryManager::dispose()
{
    stopDiscovery();
    for (const auto &provider : _providers)
        provider->dispose();
}

QCoro::Task<void> DiscoveryManager::_detectLocalAddress()
{
    // The manager may be destroyed while detection is suspended, so the member is written only if
    // it still exists. A failure keeps the earlier address.
    QPointer self(this);
    try {
        auto address = co_await _localAddressDetector();
        if (self)
            _localAddress = std::move(address);
    } catch (const std::exception &e) {
        qCDebug(castLog) << "local address detection failed:" << e.what();
    }
}

void DiscoveryManager::_emitCombined()
{
    QSet<QString> seen;
    QList<CastDevice> combined;
    for (const auto &[index, devices] : _latestLists) {
        for (const CastDevice &device : devices) {
            if (seen.contains(device.id()))
                continue;
            // The id is marked before filtering, so when the first copy of a device is filtered
            // out, a later copy with the same id is dropped too.
            seen.insert(device.id());
            if (!_shouldFilter(device))
                combined.append(device);
        }
    }
    if (_output && !_output->isClosed())
        _output->add(combined);
}

bool DiscoveryManager::_shouldFilter(const CastDevice &device) const
{
    if (_localAddress && device.addressText() == *_localAddress)
        return true;
    const QString model = device.metadata().value(u"model"_s).toLower();
    if (device.protocol() != CastProtocol::Airplay)
        return false;
    // The words are lower case, hence the lowered model: "MacBookPro18,3" matches "macbook" and is
    // hidden, while "AppleTV11,1" matches none and stays.
    return std::any_of(airPlayComputerWords.cbegin(), airPlayComputerWords.cend(),
                       [&model](QStringView word) { return model.contains(word); });
}

} // namespace cast_engine
