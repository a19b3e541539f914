#include "widget/kit/picture/cached_image_source.h"

#include "widget/kit/picture/decoded_picture_cache.h"
#include "widget/kit/picture/reelmonde_image_cache.h"

CachedImageSource::CachedImageSource(QObject *parent)
    : QObject(parent)
{
}

CachedImageSource::~CachedImageSource()
{
    // The picture shown goes with its holder (a tile or a page let go), unless another item still shows it.
    if (!_local.isEmpty())
        DecodedPictureCache::shared().releaseWhenUnheld(_local.toLocalFile());
}

void CachedImageSource::setUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (_url == trimmed)
        return;
    _url = trimmed;
    Q_EMIT urlChanged();
    // A reused tile shows another picture: the one it showed goes as when its holder goes.
    if (!_local.isEmpty())
        DecodedPictureCache::shared().releaseWhenUnheld(_local.toLocalFile());
    const int serial = ++_serial;
    if (_url.isEmpty()) {
        setResult(Status::Null, {});
        return;
    }
    const QUrl remote(_url, QUrl::StrictMode);
    if (!ReelmondeImageCache::isFetchable(remote)) {
        setResult(Status::Error, {});
        return;
    }
    setResult(Status::Loading, {});
    ReelmondeImageCache *cache = _cache ? _cache : ReelmondeImageCache::instance();
    cache->fetch(remote, this, [this, serial](const QString &file) {
        if (serial != _serial)
            return;
        if (file.isEmpty())
            setResult(Status::Error, {});
        else
            setResult(Status::Ready, QUrl::fromLocalFile(file));
    });
}

void CachedImageSource::setResult(Status status, const QUrl &local)
{
    if (_status == status && _local == local)
        return;
    _status = status;
    _local = local;
    Q_EMIT statusChanged();
}
