#include "widget/kit/picture/picture_image_provider.h"

#include "widget/kit/picture/decoded_picture_cache.h"
#include "widget/kit/picture/picture_decoder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrlQuery>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct PictureId
{
    QString cut;
    QString file;
    qreal radius = 0;
};

std::optional<PictureId> parseId(const QString &id)
{
    const qsizetype q = id.indexOf(u'?');
    if (q < 0)
        return std::nullopt;
    const QUrlQuery query(id.mid(q + 1));
    PictureId picture {id.left(q), query.queryItemValue(u"file"_s, QUrl::FullyDecoded),
                       query.queryItemValue(u"radius"_s).toDouble()};
    static const QStringList cuts {u"cover"_s, u"contain"_s, u"circle"_s, u"rounded"_s};
    if (!cuts.contains(picture.cut) || picture.file.isEmpty())
        return std::nullopt;
    return picture;
}

class PictureResponse;

// What a response and the thread decoding for it share: the response may go (the engine lets go of a tile
// scrolled past) while its picture is decoded.
struct PictureHandoff
{
    QMutex mutex;
    PictureResponse *response = nullptr;
    QAtomicInt cancelled;
};

// One picture on its way: from the cache at once, else decoded on the provider's threads.
class PictureResponse : public QQuickImageResponse
{
public:
    PictureResponse()
        : _handoff(std::make_shared<PictureHandoff>())
    {
        _handoff->response = this;
    }
    ~PictureResponse() override
    {
        const QMutexLocker lock(&_handoff->mutex);
        _handoff->response = nullptr;
    }
    std::shared_ptr<PictureHandoff> handoff() const { return _handoff; }

    /// Called with the handoff's mutex held, or before the response is returned.
    void finishWith(const QImage &image)
    {
        _image = image;
        // Queued: never from within the request, since the engine listens only once it has the response.
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(_image);
    }
    QString errorString() const override { return _image.isNull() ? u"The picture could not be read"_s : QString(); }
    void cancel() override { _handoff->cancelled.storeRelaxed(1); }

private:
    std::shared_ptr<PictureHandoff> _handoff;
    QImage _image;
};

// Hands the picture to the response when it is still there.
void handOver(PictureHandoff &handoff, const QImage &image)
{
    const QMutexLocker lock(&handoff.mutex);
    if (handoff.response)
        handoff.response->finishWith(image);
}

} // namespace

PictureImageProvider::PictureImageProvider(DecodedPictureCache *cache)
    : _cache(cache ? cache : &DecodedPictureCache::shared())
{
    _decoders.setMaxThreadCount(2);
    // Threads that stay idle are let go, with their stacks.
    _decoders.setExpiryTimeout(5000);
}

PictureImageProvider::~PictureImageProvider()
{
    _decoders.clear();
    _decoders.waitForDone();
}

QString PictureImageProvider::keyOf(const QString &id, const QSize &requestedSize)
{
    const std::optional<PictureId> picture = parseId(id);
    if (!picture)
        return {};
    const QString cut
        = picture->cut == u"rounded"_s ? picture->cut + u':' + QString::number(picture->radius) : picture->cut;
    return DecodedPictureCache::keyOf(picture->file, cut, requestedSize);
}

QImage PictureImageProvider::decodeId(const QString &id, const QSize &requestedSize)
{
    const std::optional<PictureId> picture = parseId(id);
    if (!picture)
        return {};
    if (picture->cut == u"circle"_s)
        return PictureDecoder::circle(picture->file, requestedSize);
    if (picture->cut == u"rounded"_s)
        return PictureDecoder::rounded(picture->file, requestedSize, picture->radius);
    return PictureDecoder::decode(picture->file, requestedSize,
                                  picture->cut == u"contain"_s ? PictureDecoder::Fit::Contain
                                                               : PictureDecoder::Fit::Cover);
}

QQuickImageResponse *PictureImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new PictureResponse;
    const QString key = keyOf(id, requestedSize);
    if (key.isEmpty()) {
        response->finishWith({});
        return response;
    }
    if (const QImage cached = _cache->find(key); !cached.isNull()) {
        response->finishWith(cached);
        return response;
    }
    DecodedPictureCache *cache = _cache;
    _decoders.start([handoff = response->handoff(), cache, id, key, requestedSize] {
        // A tile scrolled past before its turn came needs no picture.
        if (handoff->cancelled.loadRelaxed() != 0) {
            handOver(*handoff, {});
            return;
        }
        const QImage image = decodeId(id, requestedSize);
        cache->insert(key, image);
        handOver(*handoff, image);
    });
    return response;
}
