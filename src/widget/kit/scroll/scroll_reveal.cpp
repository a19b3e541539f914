/*
 * Walks up an item's parents and adjusts contentY of each flickable whose content is taller than
 * itself. The position is mapped afresh at each level, so an outer view works with the inner one
 * already moved. The deferred variant runs the same walk after a frame.
 */
#include "widget/kit/scroll/scroll_reveal.h"

#include "widget/kit/scroll/after_next_frame.h"

#include <QPointer>
#include <QQuickItem>

#include <algorithm>

void ScrollReveal::reveal(QQuickItem *item, qreal margin)
{
    if (!item || !item->isVisible())
        return;
    for (QQuickItem *flick = item->parentItem(); flick; flick = flick->parentItem()) {
        if (!flick->inherits("QQuickFlickable"))
            continue;
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const qreal height = flick->height();
        const qreal contentHeight = flick->property("contentHeight").toReal();
        if (!content || height <= 0 || contentHeight <= height)
            continue;
        const qreal top = item->mapToItem(content, QPointF()).y();
        const qreal bottom = top + item->height();
        const qreal originY = flick->property("originY").toReal();
        const qreal current = flick->property("contentY").toReal();
        qreal wanted = current;
        // A 400 px view at 0 with margin 16 goes to 216 for an item from 500 to 600. For one from
        // 500 to 1000 this gives 616, and the top check, which must come last, pulls it back to
        // 484.
        if (bottom + margin > current + height)
            wanted = bottom + margin - height;
        if (top - margin < wanted)
            wanted = top - margin;
        wanted = std::clamp(wanted, originY, originY + contentHeight - height);
        if (wanted != current)
            flick->setProperty("contentY", wanted);
    }
}

void ScrollReveal::revealWhenLaidOut(QQuickItem *item, qreal margin)
{
    if (!item)
        return;
    QPointer<QQuickItem> target(item);
    runAfterNextFrame(item->window(), item, [target, margin] { reveal(target, margin); });
}
