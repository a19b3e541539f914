/*
 * Turns Left and Right presses on one window into previous and next requests by sitting on that
 * window as an event filter. The filter follows the window property and is taken off on
 * destruction, so at most one window is filtered at a time.
 */
#include "page/entry/tabs/library_entry_gallery_keys.h"

#include <QKeyEvent>

LibraryEntryGalleryKeys::~LibraryEntryGalleryKeys()
{
    if (_window)
        _window->removeEventFilter(this);
}

void LibraryEntryGalleryKeys::setWindow(QQuickWindow *window)
{
    if (_window == window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
    Q_EMIT windowChanged();
}

void LibraryEntryGalleryKeys::setMirrored(bool mirrored)
{
    if (_mirrored == mirrored)
        return;
    _mirrored = mirrored;
    Q_EMIT mirroredChanged();
}

bool LibraryEntryGalleryKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat() || (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right))
        return QObject::eventFilter(watched, event);
    // Left while _mirrored is false and Right while it is true both make this true and go back;
    // the other two pairings go on.
    if ((key->key() == Qt::Key_Left) != _mirrored)
        Q_EMIT previousRequested();
    else
        Q_EMIT nextRequested();
    return true;
}
