#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ReelmondeImageCache;

/// Resolves a picture URL from the site to its file in the image cache, for an `Image` to show. Only
/// http and https URLs are fetched; any other URL, or a failed download, ends in Error.
class CachedImageSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// Picture URL as the site gives it (trimmed here); empty means no picture.
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged FINAL)
    /// The cached file to show, once Ready.
    Q_PROPERTY(QUrl localSource READ localSource NOTIFY statusChanged FINAL)
    /// Where the fetch stands.
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)

public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CachedImageSource(QObject *parent = nullptr);
    ~CachedImageSource() override;

    QString url() const { return _url; }
    void setUrl(const QString &url);
    QUrl localSource() const { return _local; }
    Status status() const { return _status; }

    /// Uses `cache` instead of the process-wide one.
    void setCache(ReelmondeImageCache *cache) { _cache = cache; }

Q_SIGNALS:
    void urlChanged();
    void statusChanged();

private:
    void setResult(Status status, const QUrl &local);

    QString _url;
    QUrl _local;
    Status _status = Status::Null;
    int _serial = 0;
    ReelmondeImageCache *_cache = nullptr;
};
