#pragma once

#include "shell/url_opener.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

/// What the videos pane shows, read from the entry's detail map: one row per video type, each a map of
/// "title" (the type's label and ":") and "videos" (maps of "name", "detailLine", "thumbnailUrl" and
/// "record"), ordered for the interface language. Opens a video's page with the system, outside the client.
class LibraryEntryVideosModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry's detail map (a map or a JavaScript object); anything else counts as empty.
    Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY detailChanged FINAL)
    /// The interface's locale name (S.localeName), whose language and country order the videos.
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY detailChanged FINAL)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY detailChanged FINAL)
    /// No video record at all: the pane shows "No videos available".
    Q_PROPERTY(bool empty READ empty NOTIFY detailChanged FINAL)

public:
    using QObject::QObject;

    QVariant detail() const { return _detail; }
    void setDetail(const QVariant &detail);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString &name);
    QVariantList rows() const { return _rows; }
    bool empty() const { return _rows.isEmpty(); }

    /// Opens a video record's page (its "url", else YouTube's watch page of its key) in an outside
    /// application. Only http and https addresses are handed over; the failures show an error snack bar.
    Q_INVOKABLE void openVideo(const QVariantMap &record);
    /// The opener to use instead of the engine's (tests).
    void setUrlOpener(UrlOpener *opener) { _opener = opener; }

Q_SIGNALS:
    void detailChanged();

private:
    void recompute();
    QCoro::Task<> openVideoTask(QVariantMap record);
    UrlOpener *opener() const;
    void showError(const QString &message);

    QVariant _detail;
    QString _localeName;
    QVariantList _rows;
    QPointer<UrlOpener> _opener;
};
