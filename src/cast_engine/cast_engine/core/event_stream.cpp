/*
 * Queues a callable on the application object, so it runs in a later loop turn even when posted
 * from that thread.
 */
#include "cast_engine/core/event_stream.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace cast_engine::detail {

void postToEventLoop(std::function<void()> fn)
{
    auto *const app = QCoreApplication::instance();
    Q_ASSERT_X(app, "EventStream", "event streams need a running application object");
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace cast_engine::detail
