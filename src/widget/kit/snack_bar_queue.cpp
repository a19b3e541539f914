/*
 * Shows one message at a time, each ended by a single-shot timer that calls dismiss. Regular
 * messages wait in the queue while another is shown or the queue is held; overlay messages go
 * straight to display and leave the waiting ones in place. Dismissing brings up the next waiting
 * message unless the queue is held.
 */
#include "widget/kit/snack_bar_queue.h"

SnackBarQueue::SnackBarQueue(QObject *parent)
    : QObject(parent)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &SnackBarQueue::dismiss);
}

void SnackBarQueue::setDurationMs(int ms)
{
    if (_durationMs == ms)
        return;
    _durationMs = ms;
    Q_EMIT durationMsChanged();
}

void SnackBarQueue::setCoveredHeight(qreal height)
{
    // qFuzzyCompare does not work against 0, a usual height here, so both sides are shifted by 1.
    if (qFuzzyCompare(_coveredHeight + 1, height + 1))
        return;
    _coveredHeight = height;
    Q_EMIT coveredHeightChanged();
}

void SnackBarQueue::setBottomInset(qreal height)
{
    if (qFuzzyCompare(_bottomInset + 1, height + 1))
        return;
    _bottomInset = height;
    Q_EMIT bottomInsetChanged();
}

void SnackBarQueue::setHeld(bool held)
{
    if (_held == held)
        return;
    _held = held;
    Q_EMIT heldChanged();
    // If a message is still on screen, nothing is taken here; its dismissal brings the next one.
    if (!_held && !_shown && !_queue.isEmpty())
        display(_queue.takeFirst());
}

void SnackBarQueue::showRegular(const QString &message, const QVariant &type)
{
    if (_shown || _held) {
        _queue.append({message, type, false});
        return;
    }
    display({message, type, false});
}

void SnackBarQueue::showOverlay(const QString &message, const QVariant &type)
{
    display({message, type, true});
}

void SnackBarQueue::dismiss()
{
    if (!_shown)
        return;
    _timer.stop();
    if (!_queue.isEmpty() && !_held) {
        display(_queue.takeFirst());
        return;
    }
    // The entry itself is kept, so its text can still be read after hiding.
    _shown = false;
    Q_EMIT changed();
}

void SnackBarQueue::display(const Entry &entry)
{
    _current = entry;
    _shown = true;
    ++_serial;
    // One timer for the one message on screen: a replaced message's time can never hide its successor.
    _timer.start(_durationMs);
    Q_EMIT changed();
}
