#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

/// The part of an item its window shows: the item's box cut by the window and by every item above it that
/// clips (a scrolled list, a tab area), as the item's own top and bottom. It follows every move and resize
/// of the item and of the items above it, so a view can keep a message or a button in the shown part of
/// a box taller than what is in sight.
class VisiblePart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The item watched.
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged FINAL)
    /// The first and the last shown line, in the item's coordinates; both 0 while nothing of it is shown.
    Q_PROPERTY(qreal top READ top NOTIFY shownChanged FINAL)
    Q_PROPERTY(qreal bottom READ bottom NOTIFY shownChanged FINAL)
    /// How tall the shown part is.
    Q_PROPERTY(qreal height READ height NOTIFY shownChanged FINAL)

public:
    explicit VisiblePart(QObject *parent = nullptr);

    QQuickItem *item() const { return _item; }
    void setItem(QQuickItem *item);
    qreal top() const { return _top; }
    qreal bottom() const { return _bottom; }
    qreal height() const { return _bottom - _top; }

Q_SIGNALS:
    void itemChanged();
    void shownChanged();

private:
    /// Follows the item, every item above it and its window.
    void watch();
    void update();

    QPointer<QQuickItem> _item;
    QList<QMetaObject::Connection> _watched;
    qreal _top = 0;
    qreal _bottom = 0;
};
