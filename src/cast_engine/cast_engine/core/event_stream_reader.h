#pragma once

#include "cast_engine/core/event_stream.h"

#include <QTimer>

#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace cast_engine {

/// Reads a stream one event at a time from a coroutine, as a loop over an asynchronous sequence would:
/// events that arrive while the reader is busy wait their turn. Destroying the reader or calling
/// cancel() cancels its subscription, which closes the stream for its producer's listener.
template<typename T> class EventStreamReader
{
    struct State
    {
        std::deque<std::variant<T, std::exception_ptr>> queued;
        bool ended = false;
        std::coroutine_handle<> waiting;
        QTimer timer;

        void wake()
        {
            timer.stop();
            if (const auto handle = std::exchange(waiting, nullptr))
                detail::postToEventLoop([handle] { handle.resume(); });
        }
    };

public:
    explicit EventStreamReader(const EventStream<T> &stream)
        : _state(std::make_shared<State>())
    {
        _state->timer.setSingleShot(true);
        QObject::connect(&_state->timer, &QTimer::timeout, &_state->timer, [state = _state.get()] { state->wake(); });
        const std::weak_ptr<State> weak = _state;
        _subscription = stream.subscribe(
            [weak](const T &value) {
                if (const auto state = weak.lock()) {
                    state->queued.emplace_back(value);
                    state->wake();
                }
            },
            [weak](std::exception_ptr error) {
                if (const auto state = weak.lock()) {
                    state->queued.emplace_back(error);
                    state->wake();
                }
            },
            [weak] {
                if (const auto state = weak.lock()) {
                    state->ended = true;
                    state->wake();
                }
            });
    }
    EventStreamReader(const EventStreamReader &) = delete;
    EventStreamReader &operator=(const EventStreamReader &) = delete;

    class NextAwaiter
    {
    public:
        NextAwaiter(std::shared_ptr<State> state, std::optional<std::chrono::milliseconds> wait)
            : _state(std::move(state))
            , _wait(wait)
        {
        }

        bool await_ready() const noexcept { return !_state->queued.empty() || _state->ended; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            _state->waiting = handle;
            if (_wait)
                _state->timer.start(*_wait);
        }
        std::optional<T> await_resume()
        {
            if (_state->queued.empty())
                return std::nullopt;
            auto front = std::move(_state->queued.front());
            _state->queued.pop_front();
            if (auto *error = std::get_if<std::exception_ptr>(&front))
                std::rethrow_exception(*error);
            return std::get<T>(std::move(front));
        }

    private:
        std::shared_ptr<State> _state;
        std::optional<std::chrono::milliseconds> _wait;
    };

    /// The next event; none once the stream has ended, or when `wait` passes before an event arrives.
    /// An error event of the stream is raised. The coroutine resumes in a later turn of the event loop.
    NextAwaiter next(std::optional<std::chrono::milliseconds> wait = std::nullopt) { return NextAwaiter(_state, wait); }

    /// True once the end of the stream has been read past, or the reader was cancelled.
    bool isDone() const { return _state->ended && _state->queued.empty(); }
    /// Stops listening; what is queued stays readable, then the reader reads as ended.
    void cancel()
    {
        _subscription.cancel();
        _state->ended = true;
    }

private:
    std::shared_ptr<State> _state;
    Subscription _subscription;
};

} // namespace cast_engine
