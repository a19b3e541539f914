#include "cast_engine/core/proxy/http/awaited_request.h"

#include <unistd.h>
#include <utility>

namespace cast_engine {

AwaitedRequest::AwaitedRequest(int descriptor, const QHostAddress &peer, std::chrono::milliseconds timeout,
                               QObject *parent)
    : QObject(parent)
    , _descriptor(descriptor)
    , _peer(peer)
    , _notifier(descriptor, QSocketNotifier::Read)
{
    // Whichever comes first ends the wait.
    connect(&_notifier, &QSocketNotifier::activated, this, [this] {
        _notifier.setEnabled(false);
        _deadline.stop();
        Q_EMIT readable();
    });
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] {
        _notifier.setEnabled(false);
        Q_EMIT timedOut();
    });
    _deadline.start(timeout);
}

AwaitedRequest::~AwaitedRequest()
{
    // The notifier lets go of the number before it can be given to another descriptor.
    _notifier.setEnabled(false);
    if (_descriptor >= 0)
        ::close(_descriptor);
}

int AwaitedRequest::take()
{
    _notifier.setEnabled(false);
    _deadline.stop();
    return std::exchange(_descriptor, -1);
}

} // namespace cast_engine
