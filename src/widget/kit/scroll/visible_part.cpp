/*
 * Keeps an item's visible vertical range up to date. Setting the item rebuilds a list of signal
 * connections along its parent chain. Geometry and clip signals recompute the range, while parent
 * and window changes rebuild the connections first. Listeners hear shownChanged only when an edge
 * has moved.
 */
#include "widget/kit/scroll/visible_part.h"

#include <QQuickItem>
#include <QQuickWindow>

VisiblePart::VisiblePart(QObject *parent)
    : QObject(parent)
{
}

void VisiblePart::setItem(QQuickItem *item)
{
    if (item == _item)
        return;
    _item = item;
    watch();
    Q_EMIT itemChanged();
}

void VisiblePart::watch()
{
    // Old connections go first, so a rerun after a reparent neither doubles the updates nor keeps
    // following former ancestors.
    for (const QMetaObject::Connection &connection : std::as_const(_watched))
        disconnect(connection);
    _watched.clear();
    if (_item) {
        for (QQuickItem *level = _item; level; level = level->parentItem()) {
            _watched.append(connect(level, &QQuickItem::xChanged, this, &VisiblePart::update));
            _watched.append(connect(level, &QQuickItem::yChanged, this, &VisiblePart::update));
            _watched.append(connect(level, &QQuickItem::widthChanged, this, &VisiblePart::update));
            _watched.append(connect(level, &QQuickItem::heightChanged, this, &VisiblePart::update));
            _watched.append(connect(level, &QQuickItem::clipChanged, this, &VisiblePart::update));
            // A new parent changes the chain of items above.
            _watched.append(connect(level, &QQuickItem::parentChanged, this, &VisiblePart::watch));
        }
        _watched.append(connect(_item, &QQuickItem::windowChanged, this, &VisiblePart::watch));
        if (QQuickWindow *window = _item->window())
            _watched.append(connect(window, &QWindow::heightChanged, this, &VisiblePart::update));
    }
    // A new chain can show a different part without any geometry signal, so the range is
    // recomputed here.
    update();
}

void VisiblePart::update()
{
    QRectF shown;
    if (_item) {
        shown = QRectF(0, 0, _item->width(), _item->height());
        for (QQuickItem *above = _item->parentItem(); above; above = above->parentItem()) {
            // A 1000 px item at y -300 in a clipping 400 px parent is left with 300 to 700 in its
            // own coordinates.
            if (above->clip())
                shown &= _item->mapRectFromItem(above, QRectF(0, 0, above->width(), above->height()));
        }
        if (const QQuickWindow *window = _item->window())
            shown &= _item->mapRectFromScene(QRectF(0, 0, window->width(), window->height()));
    }
    const qreal top = shown.isEmpty() ? 0 : shown.top();
    const qreal bottom = shown.isEmpty() ? 0 : shown.bottom();
    // Adding 1 keeps the relative comparison usable when an edge is 0.
    if (qFuzzyCompare(top + 1, _top + 1) && qFuzzyCompare(bottom + 1, _bottom + 1))
        return;
    _top = top;
    _bottom = bottom;
    Q_EMIT shownChanged();
}
