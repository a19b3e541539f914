/*
 * Each begin numbers its turn, and end accepts only the open turn's latest number, so a superseded
 * or timed-out request's answer is refused.
 */
#include "widget/kit/load/request_turn.h"

RequestTurn::RequestTurn(QObject *owner, std::chrono::milliseconds timeout)
    : _timeout(timeout)
{
    _timer.setSingleShot(true);
    QObject::connect(&_timer, &QTimer::timeout, owner, [this] {
        if (!_open)
            return;
        _open = false;
        // The handler may open the next turn.
        const std::function<void()> onTimeout = std::exchange(_onTimeout, {});
        if (onTimeout)
            onTimeout();
    });
}

quint64 RequestTurn::begin(std::function<void()> onTimeout)
{
    _open = true;
    _onTimeout = std::move(onTimeout);
    // Starting a running timer restarts it, so the former turn's time-out cannot close this one.
    _timer.start(_timeout);
    return ++_serial;
}

bool RequestTurn::end(quint64 turn)
{
    if (!isOpen(turn))
        return false;
    drop();
    return true;
}

void RequestTurn::drop()
{
    _open = false;
    _onTimeout = {};
    _timer.stop();
}
