#pragma once

#include "widget/kit/reelmonde_theme.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

/// The texts shown in `window` that can be drawn smaller than the theme's minimum: a text's own size, or the
/// smallest a text fitted to its box may shrink to, times the scale of the item and of every item above it.
/// Each as "name or text: size px".
inline QStringList smallTexts(QQuickWindow *window)
{
    QStringList found;
    QList<QQuickItem *> pending {window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (!item->isVisible() || item->opacity() <= 0)
            continue;
        // A web view's children are the web engine's own items and texts, none of ours: its library has no
        // type information for them, so a sanitizer build could not check a call on one.
        if (item->inherits("QQuickWebEngineView"))
            continue;
        pending.append(item->childItems());
        if (!item->inherits("QQuickText") && !item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
            continue;
        const QString text = item->property("text").toString();
        if (text.trimmed().isEmpty())
            continue;
        const QFont font = item->property("font").value<QFont>();
        qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
        // Text.FixedSize is 0: any other mode may shrink the text down to its minimum.
        if (item->property("fontSizeMode").toInt() != 0)
            size = std::min(size, item->property("minimumPixelSize").toReal());
        const qreal scale = item->mapRectToScene(QRectF(0, 0, 1, 1)).height();
        if (size * scale < ReelmondeTheme::minimumTextSize() - 0.01)
            found.append(QStringLiteral("%1: %2 px")
                             .arg(item->objectName().isEmpty() ? text.left(24) : item->objectName())
                             .arg(size * scale, 0, 'f', 1));
    }
    return found;
}
