/*
 * Keeps decoded images in a list ordered by use, with a hash from key to list position, so
 * finding, promoting or evicting one needs no search. A running byte total follows insertions and
 * erasures and is held against the budget. Release by file walks the list and relies on implicit
 * sharing: pixel data with a single owner is held by the cache alone. Deferred releases gather in
 * a pending map, which a timer callback empties and refills with files still kept.
 */
#include "widget/kit/picture/decoded_picture_cache.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

DecodedPictureCache::DecodedPictureCache(qint64 budgetBytes)
    : _budget(budgetBytes)
{
}

DecodedPictureCache &DecodedPictureCache::shared()
{
    static DecodedPictureCache cache;
    return cache;
}

QString DecodedPictureCache::keyOf(const QString &file, const QString &cut, const QSize &requestedSize)
{
    return cut + u'|' + QString::number(requestedSize.width()) + u'x' + QString::number(requestedSize.height()) + u'|'
        + file;
}

QImage DecodedPictureCache::find(const QString &key)
{
    const QMutexLocker lock(&_mutex);
    const auto slot = _slots.constFind(key);
    if (slot == _slots.cend())
        return {};
    // Splicing moves the node without invalidating its iterator, so the hash needs no update. The
    // copy returned shares the pixels, which keeps releaseUnheld off this picture while the caller
    // holds it.
    _order.splice(_order.begin(), _order, *slot);
    return _order.front().image;
}

void DecodedPictureCache::insert(const QString &key, const QImage &image)
{
    if (image.isNull())
        return;
    const QMutexLocker lock(&_mutex);
    // The old entry goes before the size check, so a replacement larger than the budget leaves the
    // key empty.
    if (const auto slot = _slots.constFind(key); slot != _slots.cend())
        eraseLocked(*slot);
    if (bytesOf(image) > _budget)
        return;
    // The file is what follows the last bar: "plain|64x64|/a/b.png" gives "/a/b.png". Release by
    // file depends on this order in keyOf.
    const qsizetype bar = key.lastIndexOf(u'|');
    _order.push_front({key, key.mid(bar + 1), image});
    _slots.insert(key, _order.begin());
    _used += bytesOf(image);
    trimLocked();
}

qint64 DecodedPictureCache::releaseUnheld(const QString &file)
{
    const QMutexLocker lock(&_mutex);
    qint64 released = 0;
    for (auto slot = _order.begin(); slot != _order.end();) {
        const auto next = std::next(slot);
        // Detached: no item, texture or decoding thread shares the pixels any more.
        if (slot->file == file && slot->image.isDetached()) {
            released += bytesOf(slot->image);
            eraseLocked(slot);
        }
        slot = next;
    }
    return released;
}

void DecodedPictureCache::releaseWhenUnheld(const QString &file)
{
    const QMutexLocker lock(&_mutex);
    // Only the insert that finds the map empty starts a timer, so holders going together share one
    // pass. A file already waiting has its tries set back to zero.
    const bool first = _pending.isEmpty();
    _pending.insert(file, 0);
    if (first && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { releasePending(); });
}

void DecodedPictureCache::releasePending()
{
    QHash<QString, int> files;
    {
        const QMutexLocker lock(&_mutex);
        // Swapped out under the lock but handled after it, since releaseUnheld and holds take the
        // same non-recursive mutex.
        files.swap(_pending);
    }
    qint64 released = 0;
    QHash<QString, int> again;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        released += releaseUnheld(file.key());
        // The texture of an item gone with its holder lets go of the pixels only once the next frame is drawn.
        if (file.value() < releaseRetries && holds(file.key()))
            again.insert(file.key(), file.value() + 1);
    }
    if (!again.isEmpty() && QCoreApplication::instance()) {
        const QMutexLocker lock(&_mutex);
        const bool first = _pending.isEmpty();
        for (auto file = again.cbegin(); file != again.cend(); ++file) {
            // A file queued again in the meantime keeps its fresh count of zero.
            if (!_pending.contains(file.key()))
                _pending.insert(file.key(), file.value());
        }
        if (first)
            QTimer::singleShot(releaseRetryMs, QCoreApplication::instance(), [this] { releasePending(); });
    }
#ifdef __GLIBC__
    // Pictures are freed from the middle of the heap, where the allocator keeps them for the next allocation:
    // a page of posters left behind would otherwise stay resident long after it went.
    if (released >= 1024 * 1024)
        malloc_trim(0);
#endif
}

bool DecodedPictureCache::holds(const QString &file) const
{
    const QMutexLocker lock(&_mutex);
    return std::any_of(_order.cbegin(), _order.cend(), [&file](const Slot &slot) { return slot.file == file; });
}

void DecodedPictureCache::clear()
{
    const QMutexLocker lock(&_mutex);
    _order.clear();
    _slots.clear();
    _used = 0;
}

void DecodedPictureCache::setBudgetBytes(qint64 bytes)
{
    const QMutexLocker lock(&_mutex);
    // A negative budget counts as zero, under which no picture with pixels is kept.
    _budget = std::max<qint64>(0, bytes);
    trimLocked();
}

qint64 DecodedPictureCache::budgetBytes() const
{
    const QMutexLocker lock(&_mutex);
    return _budget;
}

qint64 DecodedPictureCache::usedBytes() const
{
    const QMutexLocker lock(&_mutex);
    return _used;
}

int DecodedPictureCache::count() const
{
    const QMutexLocker lock(&_mutex);
    return int(_slots.size());
}

void DecodedPictureCache::trimLocked()
{
    // Eviction starts at the back. A picture just inserted survives at the front, as insert has
    // checked that it fits the budget alone.
    while (_used > _budget && !_order.empty())
        eraseLocked(std::prev(_order.end()));
}

void DecodedPictureCache::eraseLocked(Order::iterator slot)
{
    // The image and key are read from the node, so the node itself must go last.
    _used -= bytesOf(slot->image);
    _slots.remove(slot->key);
    _order.erase(slot);
}
