#pragma once

#include <QQuickImageProvider>

/// Draws the kit's vector icons and emblems at the requested size: `name?color=rrggbb` (or aarrggbb) tints an icon,
/// `name?gray=1` passes an emblem through a luminance filter, `circle?file=path` cuts a cached
/// picture to a circle and `rounded?file=path&radius=r` to a box of the requested size with rounded corners.
/// Registered as "reelmonde".
class IconImageProvider : public QQuickImageProvider
{
public:
    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    /// A cached picture file cut to a circle of the requested width (`circle?file=path`).
    static QImage circleImage(const QString &file, QSize *size, const QSize &requestedSize);
    /// A cached picture covering the requested size (both sides needed), its corners rounded by `radius`
    /// pixels (`rounded?file=path&radius=r`).
    static QImage roundedImage(const QString &file, QSize *size, const QSize &requestedSize, qreal radius);

    /// Each channel becomes 0.2126 R + 0.7152 G + 0.0722 B; alpha stays.
    static QImage toGrayscale(const QImage &image);
};
