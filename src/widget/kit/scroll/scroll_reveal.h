#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

/// Brings an item that just appeared (an opened composer, a sheet's field) into the view of every scroll view
/// it stands in, the innermost first, moving each only as far as needed to show the item whole with a margin
/// (an item taller than the view shows its top).
class ScrollReveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static constexpr qreal defaultMargin = 16;

    /// Reveals `item` now.
    static void reveal(QQuickItem *item, qreal margin = defaultMargin);
    /// Reveals `item` after its window's next frame, once its layout has settled.
    Q_INVOKABLE static void revealWhenLaidOut(QQuickItem *item, qreal margin = defaultMargin);
};
