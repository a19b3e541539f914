/*
 * Logs each call first, then waits out the delay, then throws or answers, so a call that fails or
 * is still waiting is already in the log.
 */
#include "doubles/recording_url_opener.h"

#include <QCoro/QCoroTimer>

#include <stdexcept>

QCoro::Task<bool> RecordingUrlOpener::canOpen(QUrl url)
{
    calls.append({Call::Kind::CanOpen, url});
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    if (canOpenThrowsFor.contains(url.scheme()))
        throw std::runtime_error("can-open query failed");
    // Being listed is not enough: isOpenable() must agree too. open() does not consult these
    // lists.
    co_return isOpenable(url) && (openableSchemes.contains(url.scheme()) || openableUrls.contains(url));
}

QCoro::Task<bool> RecordingUrlOpener::open(QUrl url, Mode mode)
{
    calls.append({Call::Kind::Open, url, mode});
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    if (openThrowsFor.contains(url.scheme()))
        throw std::runtime_error("open failed");
    co_return isOpenable(url) && openSucceeds;
}

// Includes opens that threw or answered false.
QList<QUrl> RecordingUrlOpener::openedUrls() const
{
    QList<QUrl> result;
    for (const Call &call : calls) {
        if (call.kind == Call::Kind::Open)
            result.append(call.url);
    }
    return result;
}
