#pragma once

#include <QImage>
#include <QSize>
#include <QString>

/// Decodes a picture file of the image cache at the size it is drawn, no larger: the decoder scales while it
/// reads (a JPEG decodes at a fraction of its size directly), so a poster costs the pixels of its tile.
/// Only files of a live image cache are read.
class PictureDecoder
{
public:
    /// How the picture meets the requested box.
    enum class Fit {
        /// Covers the box (the box's item crops what is over).
        Cover,
        /// Fits inside the box.
        Contain,
    };

    /// The file at the requested size: scaled down (never up) to cover or fit it; a side of 0 follows the
    /// other, both 0 keep the file's size. Null when the file is not the cache's or does not decode.
    static QImage decode(const QString &file, const QSize &requestedSize, Fit fit);
    /// The file cut to a circle of the requested width (256 when none).
    static QImage circle(const QString &file, const QSize &requestedSize);
    /// The file covering the requested size (both sides needed), its corners rounded by `radius` pixels.
    static QImage rounded(const QString &file, const QSize &requestedSize, qreal radius);
};
