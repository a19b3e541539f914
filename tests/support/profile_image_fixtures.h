#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

// Pictures made at test time: flat blocks (a red top-left quarter on blue) compress far better as PNG than as
// JPEG; noise compresses far worse, so a small JPEG of noise stays smaller than any PNG of it.
namespace profile_images {

inline QImage blocks(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

inline QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A JPEG whose EXIF orientation is `orientation` (6: turn 90° clockwise to stand upright): an APP1 segment
// with a one-entry IFD, right after the start-of-image marker.
inline QByteArray withExifOrientation(const QByteArray &jpeg, quint8 orientation)
{
    QByteArray app1("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    app1[4 + 6 + 8 + 2 + 9] = char(orientation);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace profile_images
