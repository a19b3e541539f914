#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>

/// The one cache of decoded pictures, shared by every page: each picture decoded at the size it is drawn,
/// under a key of its file, size and cut. It holds at most its budget of pixel bytes, the least recently used
/// going first; a picture whose last holder went (a tile or page destroyed) goes as soon as nothing else
/// shows it, so a page's pictures leave with the page. Decoding threads insert while the interface reads:
/// every member locks.
class DecodedPictureCache
{
public:
    static constexpr int defaultBudgetMiB = 32;

    explicit DecodedPictureCache(qint64 budgetBytes = qint64(defaultBudgetMiB) * 1024 * 1024);
    DecodedPictureCache(const DecodedPictureCache &) = delete;
    DecodedPictureCache &operator=(const DecodedPictureCache &) = delete;

    /// The process-wide cache.
    static DecodedPictureCache &shared();

    /// The picture under key, now the most recently used; null when there is none.
    QImage find(const QString &key);
    /// Keeps the picture under key (replacing one there), then lets the least recently used go while the
    /// pictures exceed the budget. A picture larger than the whole budget is not kept.
    void insert(const QString &key, const QImage &image);

    /// Lets the pictures of `file` go once only this cache holds them: their holder went. Pictures of the file
    /// still shown elsewhere stay. Gives the bytes let go.
    qint64 releaseUnheld(const QString &file);
    /// releaseUnheld(file) on the next turn of the event loop, when the items that went with the holder are
    /// gone too, and again a few times a little later while their textures still share the pixels; then the
    /// freed memory goes back to the system. Holders going together are released at once.
    void releaseWhenUnheld(const QString &file);
    /// Whether a picture of `file` is kept.
    bool holds(const QString &file) const;
    /// Lets every picture go.
    void clear();

    void setBudgetBytes(qint64 bytes);
    qint64 budgetBytes() const;
    qint64 usedBytes() const;
    int count() const;

    /// The key of the picture of `file` decoded for `requestedSize` with the given cut ("plain", "circle",
    /// "rounded:<radius>"...).
    static QString keyOf(const QString &file, const QString &cut, const QSize &requestedSize);

private:
    struct Slot
    {
        QString key;
        QString file;
        QImage image;
    };
    using Order = std::list<Slot>;

    static qint64 bytesOf(const QImage &image) { return image.sizeInBytes(); }
    void trimLocked();
    void eraseLocked(Order::iterator slot);

    static constexpr int releaseRetries = 5;
    static constexpr int releaseRetryMs = 200;

    void releasePending();

    mutable QMutex _mutex;
    // Files to release, with the tries made.
    QHash<QString, int> _pending;
    // Most recently used first.
    Order _order;
    QHash<QString, Order::iterator> _slots;
    qint64 _budget;
    qint64 _used = 0;
};
