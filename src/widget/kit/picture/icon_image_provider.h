#pragma once

#include <QQuickImageProvider>

/// Draws the kit's vector icons and emblems at the requested size: `name?color=rrggbb` (or aarrggbb) tints an icon,
/// `name?gray=1` passes an emblem through a luminance filter;
/// `stars?icon=name&color=rrggbb&slot=w&star=s` draws a row of ten tinted icons in one picture (see
/// `starRowImage`) and `flag?text=emoji&size=px` a country's flag (see `flagImage`). Registered as "reelmonde".
class IconImageProvider : public QQuickImageProvider
{
public:
    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    /// Ten `icon`s tinted `color`, each `star` wide and centred in a slot `slot` wide (both in item pixels),
    /// side by side: one picture for a whole rating row, so that a row is one texture and not ten. The
    /// picture is ceil(10 × slot) by ceil(star) item pixels, scaled to the requested height (the display
    /// density); null for an unknown icon or sizes outside 1..512.
    static QImage starRowImage(const QString &icon, const QColor &color, qreal slot, qreal star, QSize *size,
                               const QSize &requestedSize);

    /// `text` (a flag emoji, at most 8 characters) in the application font of `pixelSize` (1..128), one line
    /// as a label draws it: as wide as the text's advance and as tall as the font's line, at the density of
    /// the requested height over `pixelSize`. A grid of tiles then shares one cached picture per country, where
    /// a label lays out and decodes the colour glyph again for every tile. Null for other sizes, an empty or
    /// longer text.
    static QImage flagImage(const QString &text, int pixelSize, QSize *size, const QSize &requestedSize);

    /// Each channel becomes 0.2126 R + 0.7152 G + 0.0722 B; alpha stays.
    static QImage toGrayscale(const QImage &image);
};
