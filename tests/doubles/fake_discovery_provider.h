#pragma once

#include "cast_engine/core/device_discovery_provider.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

// A discovery provider driven by the test: report() publishes a list on the running search, and a
// scripted list is reported as soon as a search starts. Starting a search fails when startFailure is set.
// Calls to the provider are appended to a log that several fakes may share.
class FakeDiscoveryProvider final : public cast_engine::DeviceDiscoveryProvider
{
public:
    FakeDiscoveryProvider(cast_engine::CastProtocol protocol, QStringList *log)
        : _protocol(protocol)
        , _log(log)
    {
    }

    cast_engine::CastProtocol protocol() const override { return _protocol; }

    cast_engine::EventStream<QList<cast_engine::CastDevice>> startDiscovery(std::chrono::milliseconds timeout) override
    {
        note(u"start");
        lastTimeout = timeout;
        if (startFailure) {
            if (const QString failure = startFailure(); !failure.isEmpty())
                throw std::runtime_error(failure.toStdString());
        }
        _search.emplace(cast_engine::StreamKind::SingleListener);
        if (scripted)
            _search->add(scripted());
        return _search->stream();
    }

    void stopDiscovery() override
    {
        note(u"stop");
        _search.reset();
    }

    void dispose() override
    {
        note(u"dispose");
        _search.reset();
    }

    void report(const QList<cast_engine::CastDevice> &devices)
    {
        if (_search)
            _search->add(devices);
    }
    void fail()
    {
        if (_search)
            _search->addError(std::make_exception_ptr(std::runtime_error("socket closed")));
    }
    void endSearch()
    {
        if (_search)
            _search->close();
    }
    bool isSearching() const { return _search.has_value(); }

    std::chrono::milliseconds lastTimeout {0};
    // Asked at each start: the list reported at once, and a failure text (empty for none).
    std::function<QList<cast_engine::CastDevice>()> scripted;
    std::function<QString()> startFailure;

private:
    void note(QStringView call) { _log->append(call + u':' + cast_engine::plainName(_protocol)); }

    cast_engine::CastProtocol _protocol;
    QStringList *_log;
    std::optional<cast_engine::EventSource<QList<cast_engine::CastDevice>>> _search;
};
