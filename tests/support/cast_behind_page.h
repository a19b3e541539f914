#pragma once

#include "cast/cast_service.h"
#include "support/task_wait.h"

#include <chrono>

/// Casts `title` to `device` as a player page does and then leaves that page, so that the cast runs behind
/// whatever shows now: the playing-on-TV indicators show.
inline void castBehindThePage(CastService &service, const CastDevice &device, const QString &title)
{
    using namespace std::chrono_literals;
    const QString url = QStringLiteral("http://127.0.0.1:1/a.mp4");
    service.setPlayerPageVisible(true);
    awaitTask(service.castTo(device, url, title, 0ms));
    CastPlaybackContext context;
    context.url = url;
    context.title = title;
    service.beginSession(0ms, context);
    awaitTask(service.enterBackgroundMode());
}
