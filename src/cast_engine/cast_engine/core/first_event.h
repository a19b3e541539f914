#pragma once

#include "cast_engine/core/event_stream.h"

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace cast_engine {

namespace detail {

/// Suspends a coroutine until the first accepted event, the end of the stream, an error or the time-out,
/// whichever comes first. The coroutine resumes in a later turn of the event loop, never inside the
/// stream's delivery or the timer's signal.
template<typename T> class FirstEventAwaiter
{
public:
    FirstEventAwaiter(EventStream<T> stream, std::chrono::milliseconds timeout, std::function<bool(const T &)> accept)
        : _wait(std::make_unique<Wait>(std::move(stream), timeout, std::move(accept)))
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { _wait->start(handle); }
    std::optional<T> await_resume() { return _wait->take(); }

private:
    /// On the heap: the awaiter is moved by the coroutine machinery while the callbacks point at this.
    class Wait
    {
    public:
        Wait(EventStream<T> stream, std::chrono::milliseconds timeout, std::function<bool(const T &)> accept)
            : _stream(std::move(stream))
            , _timeout(timeout)
            , _accept(std::move(accept))
        {
        }

        void start(std::coroutine_handle<> handle)
        {
            _handle = handle;
            _timer.setSingleShot(true);
            QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { finish(std::nullopt); });
            _timer.start(_timeout);
            _subscription = _stream.subscribe(
                [this](const T &value) {
                    if (!_accept || _accept(value))
                        finish(value);
                },
                [this](std::exception_ptr error) {
                    _error = error;
                    finish(std::nullopt);
                },
                [this] { finish(std::nullopt); });
        }

        std::optional<T> take()
        {
            if (_error)
                std::rethrow_exception(_error);
            return std::move(_result);
        }

    private:
        void finish(std::optional<T> result)
        {
            if (_finished)
                return;
            _finished = true;
            _result = std::move(result);
            _timer.stop();
            _subscription.cancel();
            postToEventLoop([handle = _handle] { handle.resume(); });
        }

        EventStream<T> _stream;
        std::chrono::milliseconds _timeout;
        std::function<bool(const T &)> _accept;
        QTimer _timer;
        Subscription _subscription;
        std::coroutine_handle<> _handle;
        std::optional<T> _result;
        std::exception_ptr _error;
        bool _finished = false;
    };

    std::unique_ptr<Wait> _wait;
};

} // namespace detail

/// The first event of stream that accept takes (any event when accept is empty), or none when the
/// stream ends or timeout passes first. An error event of the stream is raised. Only events added
/// after the call count, as for any new listener of a broadcast stream.
template<typename T>
QCoro::Task<std::optional<T>> firstEvent(EventStream<T> stream, std::chrono::milliseconds timeout,
                                         std::function<bool(const T &)> accept = {})
{
    co_return co_await detail::FirstEventAwaiter<T>(std::move(stream), timeout, std::move(accept));
}

} // namespace cast_engine
