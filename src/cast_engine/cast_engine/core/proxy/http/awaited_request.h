#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>

namespace cast_engine {

/// An accepted connection whose request has not come yet, held as a bare descriptor: it says once that
/// the first bytes (or the peer's close) have come, or that the head time-out passed first. The
/// descriptor is closed with this object unless it was taken.
class AwaitedRequest : public QObject
{
    Q_OBJECT

public:
    AwaitedRequest(int descriptor, const QHostAddress &peer, std::chrono::milliseconds timeout,
                   QObject *parent = nullptr);
    ~AwaitedRequest() override;

    const QHostAddress &peer() const { return _peer; }
    /// Stops watching and gives the descriptor to the caller.
    int take();

Q_SIGNALS:
    void readable();
    void timedOut();

private:
    int _descriptor;
    QHostAddress _peer;
    QSocketNotifier _notifier;
    QTimer _deadline;
};

} // namespace cast_engine
