#pragma once

#include "cast_engine/core/state_error.h"
#include "cast_engine/core/subscription.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

// Event streams of the engine: a producer owns an EventSource and hands out its EventStream;
// listeners subscribe and keep the returned Subscription.
//
// Contract, the same for every stream of the engine:
// - Every event, error and the end of the stream reaches a listener in a later turn of the event loop
//   of the application's thread, never inside add() or close(), and in the order they were added.
// - A broadcast stream delivers to the listeners present when the event was added: a late listener
//   sees only later events, and subscribing after the end yields just the end.
// - A single-listener stream keeps what was added before its one listener arrived and hands it over
//   then; a second subscribe raises a StateError.
// - Errors do not end a stream; close() does, and the source's destruction closes it as well.
// - A cancelled subscription hears nothing more, not even events that were already queued for it.
// Everything runs on one thread; no locks are taken.

namespace cast_engine {

enum class StreamKind { Broadcast, SingleListener };

template<typename T> class EventSource;

namespace detail {

/// Runs fn in a later turn of the application's event loop.
void postToEventLoop(std::function<void()> fn);

template<typename T> struct StreamListener : ListenerState
{
    std::function<void(const T &)> onEvent;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;
};

struct StreamEnd
{
};

template<typename T> class StreamCore : public std::enable_shared_from_this<StreamCore<T>>
{
public:
    using Event = std::variant<T, std::exception_ptr, StreamEnd>;
    using Listener = StreamListener<T>;

    explicit StreamCore(StreamKind kind)
        : _kind(kind)
    {
    }

    bool isClosed() const { return _closed; }
    bool hasListener() const { return !_listeners.empty(); }
    bool isAbandoned() const
    {
        return _kind == StreamKind::SingleListener && _listenedTo && _listeners.empty() && !_closed;
    }

    void dispatch(Event event)
    {
        if (_closed)
            return;
        const bool isEnd = std::holds_alternative<StreamEnd>(event);
        if (_kind == StreamKind::SingleListener && !_listenedTo) {
            _pending.push_back(std::move(event));
            _closed = isEnd;
            return;
        }
        auto targets = _listeners;
        if (isEnd) {
            _closed = true;
            _listeners.clear();
        }
        if (targets.empty())
            return;
        postToEventLoop([targets = std::move(targets), event = std::move(event)] {
            for (const auto &listener : targets)
                deliver(*listener, event);
        });
    }

    Subscription subscribe(std::function<void(const T &)> onEvent, std::function<void(std::exception_ptr)> onError,
                           std::function<void()> onDone)
    {
        auto listener = std::make_shared<Listener>();
        listener->onEvent = std::move(onEvent);
        listener->onError = std::move(onError);
        listener->onDone = std::move(onDone);
        listener->detach = [weak = this->weak_from_this(), raw = listener.get()] {
            if (const auto core = weak.lock())
                core->remove(raw);
        };

        std::vector<Event> replay;
        if (_kind == StreamKind::SingleListener) {
            if (_listenedTo)
                throw StateError(QStringLiteral("Stream has already been listened to."));
            _listenedTo = true;
            replay = std::move(_pending);
            _pending.clear();
        } else if (_closed) {
            replay.emplace_back(StreamEnd {});
        }
        if (!_closed)
            _listeners.push_back(listener);
        if (!replay.empty()) {
            postToEventLoop([listener, replay = std::move(replay)] {
                for (const auto &event : replay)
                    deliver(*listener, event);
            });
        }
        return Subscription(listener);
    }

private:
    static void deliver(Listener &listener, const Event &event)
    {
        if (!listener.active)
            return;
        if (const auto *value = std::get_if<T>(&event)) {
            if (listener.onEvent)
                listener.onEvent(*value);
        } else if (const auto *error = std::get_if<std::exception_ptr>(&event)) {
            if (listener.onError)
                listener.onError(*error);
        } else {
            listener.active = false;
            listener.detach = nullptr;
            if (const auto onDone = std::move(listener.onDone))
                onDone();
        }
    }

    void remove(const Listener *listener)
    {
        std::erase_if(_listeners, [listener](const auto &held) { return held.get() == listener; });
    }

    StreamKind _kind;
    bool _closed = false;
    bool _listenedTo = false;
    std::vector<std::shared_ptr<Listener>> _listeners;
    std::vector<Event> _pending;
};

} // namespace detail

/// The listener's side of a stream; cheap to copy. A default-constructed stream has already ended.
template<typename T> class EventStream
{
public:
    EventStream()
        : _core(std::make_shared<detail::StreamCore<T>>(StreamKind::Broadcast))
    {
        _core->dispatch(detail::StreamEnd {});
    }

    /// Handlers run in later turns of the event loop; onError and onDone may be empty.
    Subscription subscribe(std::function<void(const T &)> onEvent, std::function<void(std::exception_ptr)> onError = {},
                           std::function<void()> onDone = {}) const
    {
        return _core->subscribe(std::move(onEvent), std::move(onError), std::move(onDone));
    }

private:
    friend class EventSource<T>;

    explicit EventStream(std::shared_ptr<detail::StreamCore<T>> core)
        : _core(std::move(core))
    {
    }

    std::shared_ptr<detail::StreamCore<T>> _core;
};

/// The producer's side of a stream. Move-only; destroying an open source ends its stream.
template<typename T> class EventSource
{
public:
    explicit EventSource(StreamKind kind = StreamKind::Broadcast)
        : _core(std::make_shared<detail::StreamCore<T>>(kind))
    {
    }
    EventSource(EventSource &&) noexcept = default;
    EventSource &operator=(EventSource &&other) noexcept
    {
        if (this != &other) {
            close();
            _core = std::move(other._core);
        }
        return *this;
    }
    EventSource(const EventSource &) = delete;
    EventSource &operator=(const EventSource &) = delete;
    ~EventSource() { close(); }

    /// Adding to a closed source does nothing.
    void add(T value)
    {
        if (_core)
            _core->dispatch(std::move(value));
    }
    void addError(std::exception_ptr error)
    {
        if (_core)
            _core->dispatch(std::move(error));
    }
    void close()
    {
        if (_core)
            _core->dispatch(detail::StreamEnd {});
    }

    bool isClosed() const { return !_core || _core->isClosed(); }
    bool hasListener() const { return _core && _core->hasListener(); }
    /// A single-listener stream whose listener came and has cancelled: nothing added will be heard, so
    /// the producer may stop.
    bool isAbandoned() const { return _core && _core->isAbandoned(); }
    EventStream<T> stream() const { return _core ? EventStream<T>(_core) : EventStream<T>(); }

private:
    std::shared_ptr<detail::StreamCore<T>> _core;
};

} // namespace cast_engine
