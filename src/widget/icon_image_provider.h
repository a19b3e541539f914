#pragma once

#include <QQuickImageProvider>

/// Draws the kit's vector icons and emblems at the requested size: `name?color=rrggbb` (or aarrggbb) tints an icon,
/// `name?gray=1` passes an emblem through a luminance filter, `circle?file=path` cuts a cached
/// picture to a circle and `rounded?file=path&radius=r&width=w` covers the requested size with one, its
/// corners rounded by `r` of a width `w` (both in the item's pixels). Registered as "reelmonde".
class IconImageProvider : public QQuickImageProvider
{
public:
    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    /// A cached picture file cut to a circle of the requested width (`circle?file=path`).
    static QImage circleImage(const QString &file, QSize *size, const QSize &requestedSize);

    /// A cached picture file covering the requested size (centred, cut to fit) with round corners.
    static QImage roundedImage(const QString &file, qreal radius, qreal width, QSize *size, const QSize &requestedSize);

    /// Each channel becomes 0.2126 R + 0.7152 G + 0.0722 B; alpha stays.
    static QImage toGrayscale(const QImage &image);
};
