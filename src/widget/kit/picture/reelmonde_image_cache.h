#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QTimer;
class QNetworkReply;

/// The one disk cache of network pictures (member pictures, posters, covers). Files live in the
/// folder "reelmondeImageCache" with an index of their URLs and times; an entry is fresh for 365 days,
/// at most 200 are kept (least recently used go first) and at most 10 downloads run at a time. Only
/// http and https URLs are fetched: a `file:` or `qrc:` URL from the site is never read.
class ReelmondeImageCache : public QObject
{
    Q_OBJECT

public:
    /// Called with the local file of the picture, or an empty text when it could not be had.
    using Done = std::function<void(const QString &localFile)>;

    static constexpr int defaultMaxObjects = 200;
    static constexpr int defaultMaxConcurrent = 10;
    static constexpr int defaultStaleDays = 365;
    static constexpr qint64 maxBytes = 32 * 1024 * 1024;

    /// A cache in `directory`; `network` is borrowed (own one when null).
    explicit ReelmondeImageCache(const QString &directory, QNetworkAccessManager *network = nullptr,
                                 QObject *parent = nullptr);
    ~ReelmondeImageCache() override;

    /// The process-wide cache under the data directory ($REELMONDE_DATA_DIR, else the user cache
    /// folder), created on first use.
    static ReelmondeImageCache *instance();

    /// Whether `path` is a picture file of a live cache (the only local files the views may read).
    static bool ownsFile(const QString &path);

    /// Whether `url` may be fetched at all (http or https with a host).
    static bool isFetchable(const QUrl &url);

    /// Gets the picture of `url` from disk, or downloads it first. `done` runs later on this thread,
    /// unless `receiver` is gone by then.
    void fetch(const QUrl &url, QObject *receiver, Done done);

    /// The fresh local file of `url`, or empty.
    QString cachedFile(const QUrl &url);

    QString directory() const { return _directory; }
    int count() const { return int(_index.size()); }
    void setMaxObjects(int n) { _maxObjects = n; }
    void setMaxConcurrent(int n) { _maxConcurrent = n; }
    void setStaleDays(int days) { _staleDays = days; }
    /// Clock of the index (tests move it).
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

private:
    struct Entry
    {
        QString url;
        QDateTime stored;
        QDateTime used;
    };
    struct Waiter
    {
        QPointer<QObject> receiver;
        Done done;
    };

    static QString keyOf(const QUrl &url);
    QString fileOf(const QString &key) const;
    void loadIndex();
    void saveIndex() const;
    /// Saves the index soon, once for a burst of changes: a scrolled grid fetches a picture per tile.
    void saveIndexSoon();
    void startNext();
    void onReply(QNetworkReply *reply, const QString &key, const QUrl &url);
    void complete(const QString &key, const QString &file);
    void evict();

    QString _directory;
    QNetworkAccessManager *_network;
    QHash<QString, Entry> _index;
    QHash<QString, QList<Waiter>> _waiting;
    QList<QPair<QString, QUrl>> _queue;
    int _active = 0;
    int _maxObjects = defaultMaxObjects;
    int _maxConcurrent = defaultMaxConcurrent;
    int _staleDays = defaultStaleDays;
    std::function<QDateTime()> _clock;
    QTimer *_saveTimer;

    static ReelmondeImageCache *_instance;
    static QList<ReelmondeImageCache *> _live;
};
