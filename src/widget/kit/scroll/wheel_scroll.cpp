/*
 * Converts a wheel event into a signed distance and writes the clamped position to the flickable's
 * contentY, returning false when nothing moved.
 */
#include "widget/kit/scroll/wheel_scroll.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>

#include <algorithm>

qreal WheelScroll::distance(qreal angleDeltaY, qreal pixelDeltaY)
{
    if (pixelDeltaY != 0)
        return -pixelDeltaY;
    const int lines = qGuiApp ? qGuiApp->styleHints()->wheelScrollLines() : 3;
    // One notch up (120) at 3 lines gives -72 px, towards the top.
    return -angleDeltaY / 120.0 * lines * lineHeight;
}

bool WheelScroll::scrollBy(QQuickItem *flickable, qreal angleDeltaY, qreal pixelDeltaY)
{
    if (!flickable)
        return false;
    const qreal originY = flickable->property("originY").toReal();
    // The floor of 0 keeps this bound from falling below originY when the content is shorter than
    // the view, as std::clamp requires.
    const qreal most
        = originY + std::max<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height());
    const qreal current = flickable->property("contentY").toReal();
    const qreal wanted = std::clamp(current + distance(angleDeltaY, pixelDeltaY), originY, most);
    if (wanted == current)
        return false;
    flickable->setProperty("contentY", wanted);
    return true;
}
