#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The sizes of the entry tab panes' cards, for QML: role group cards, video cards and their rows, and the
/// width thumbnails are decoded at.
class LibraryEntryTabMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// A role group card's width for `count` people and a title `oneLineTitleWidth` wide on one line.
    Q_INVOKABLE static qreal roleGroupCardWidth(int count, const QString &title, qreal oneLineTitleWidth);
    /// A video card's width in a window `windowWidth` wide, and a video row's height for that width.
    Q_INVOKABLE static qreal videoCardWidth(qreal windowWidth);
    Q_INVOKABLE static qreal videoRowHeight(qreal cardWidth);
    /// Device pixels a thumbnail `logicalWidth` wide is decoded at, for `devicePixelRatio`.
    Q_INVOKABLE static int memCacheWidth(qreal logicalWidth, qreal devicePixelRatio);
};
