#pragma once

#include <QQuickAsyncImageProvider>
#include <QThreadPool>

class DecodedPictureCache;

/// Shows pictures of the image cache decoded at the size they are drawn (the item's source size), off the
/// interface thread, through the shared DecodedPictureCache: `cover?file=path` covers the box, `contain?file=
/// path` fits in it, `circle?file=path` cuts it to a circle and `rounded?file=path&radius=r` to a box with round
/// corners. Registered as "picture"; items that show its pictures leave the engine's own cache off
/// (`cache: false`), so that each picture is held once.
class PictureImageProvider : public QQuickAsyncImageProvider
{
public:
    /// Decodes into `cache` (the shared one when null).
    explicit PictureImageProvider(DecodedPictureCache *cache = nullptr);
    ~PictureImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    /// The picture of an id at the requested size, decoded now (what the provider's threads run).
    static QImage decodeId(const QString &id, const QSize &requestedSize);
    /// The cache key of an id at the requested size; empty for an id that names no picture.
    static QString keyOf(const QString &id, const QSize &requestedSize);

private:
    DecodedPictureCache *_cache;
    // Two threads: pictures come in as fast as a member scrolls, and the interface and render threads keep
    // the processors they need.
    QThreadPool _decoders;
};
