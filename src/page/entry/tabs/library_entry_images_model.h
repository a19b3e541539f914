#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// What the images pane and the gallery show, read from the entry's detail map: the alternative posters in
/// display order, the backdrops and the logos, each picture a map of "thumbUrl" and "fullUrl" (only those
/// with a URL), and the gallery's list of full-size URLs headed by the entry's poster.
class LibraryEntryImagesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry's detail map (a map or a JavaScript object); anything else counts as empty.
    Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY changed FINAL)
    /// The entry's stable poster URL, the gallery's first picture.
    Q_PROPERTY(QString posterUrl READ posterUrl WRITE setPosterUrl NOTIFY changed FINAL)
    /// The interface's locale name (S.localeName): posters in its language come first.
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY changed FINAL)
    /// Thumbnails at "w342" for posters and backdrops, "w185" for logos.
    Q_PROPERTY(QVariantList posters READ posters NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList backdrops READ backdrops NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList logos READ logos NOTIFY changed FINAL)
    Q_PROPERTY(QStringList galleryUrls READ galleryUrls NOTIFY changed FINAL)
    /// No poster with a URL, no backdrop record and no logo record: "No images in the gallery".
    Q_PROPERTY(bool empty READ empty NOTIFY changed FINAL)

public:
    using QObject::QObject;

    QVariant detail() const { return _detail; }
    void setDetail(const QVariant &detail);
    QString posterUrl() const { return _posterUrl; }
    void setPosterUrl(const QString &url);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString &name);
    QVariantList posters() const { return _posters; }
    QVariantList backdrops() const { return _backdrops; }
    QVariantList logos() const { return _logos; }
    QStringList galleryUrls() const { return _galleryUrls; }
    bool empty() const { return _empty; }

    /// The gallery's start for a tapped picture `url`: its first case-insensitive match, else 0.
    Q_INVOKABLE int galleryStartIndex(const QString &url) const;

Q_SIGNALS:
    void changed();

private:
    void recompute();

    QVariant _detail;
    QString _posterUrl;
    QString _localeName;
    QVariantList _posters;
    QVariantList _backdrops;
    QVariantList _logos;
    QStringList _galleryUrls;
    bool _empty = true;
};
