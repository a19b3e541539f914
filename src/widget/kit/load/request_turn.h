#pragma once

#include "api/page_request_timeout.h"

#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <functional>

/// The one time-out of a page's requests of one kind, which go out one at a time: `begin` opens a turn and
/// arms the page time-out; the answer ends the turn with `end`; whichever of the answer and the time-out
/// comes second finds the turn over and is dropped, so a page never waits for good and never applies an
/// answer it gave up on. A new `begin` or a `drop` ends the open turn unanswered. A member of the object whose
/// requests it guards, and lives as long as it.
class RequestTurn
{
public:
    explicit RequestTurn(QObject *owner, std::chrono::milliseconds timeout = pageRequestTimeout);
    Q_DISABLE_COPY_MOVE(RequestTurn)

    /// How long a request may run before the page gives up on it (tests shorten it).
    void setTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    std::chrono::milliseconds timeout() const { return _timeout; }

    /// Opens a new turn, ending the open one unanswered; when the time-out comes first, the turn ends and
    /// `onTimeout` runs.
    quint64 begin(std::function<void()> onTimeout = {});
    /// The answer of `turn` arrived: true when `turn` was still open, and the answer applies; the turn ends.
    bool end(quint64 turn);
    /// `turn` is the open one.
    bool isOpen(quint64 turn) const { return _open && turn == _serial; }
    /// A turn is open.
    bool busy() const { return _open; }
    /// The turn opened last, open or not.
    quint64 latest() const { return _serial; }
    /// Ends the open turn without an answer: neither its answer nor its time-out applies.
    void drop();

private:
    QTimer _timer;
    std::chrono::milliseconds _timeout;
    std::function<void()> _onTimeout;
    quint64 _serial = 0;
    bool _open = false;
};
