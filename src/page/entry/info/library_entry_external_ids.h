#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The external ids row of an entry, read from its detail: the own id (copied on a tap), the TMDB and IMDb
/// pages (opened in the browser) and the two redeem counters. Only http and https addresses are ever
/// offered or opened.
class LibraryEntryExternalIds : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry's detail map as the site sent it.
    Q_PROPERTY(QVariantMap detail READ detail WRITE setDetail NOTIFY changed FINAL)
    /// The id of the entry's card.
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY changed FINAL)

    /// The id shown and copied: the card's id, else the related site's id; 0 for none.
    Q_PROPERTY(qint64 ownId READ ownId NOTIFY changed FINAL)
    /// The shown id is the related site's ("vintorium_id"), since the card has none.
    Q_PROPERTY(bool ownIdIsVintorium READ ownIdIsVintorium NOTIFY changed FINAL)
    /// The trimmed ids (tooltips) and the addresses; an item shows only when both are there.
    Q_PROPERTY(QString tmdbId READ tmdbId NOTIFY changed FINAL)
    Q_PROPERTY(QString tmdbUrl READ tmdbUrl NOTIFY changed FINAL)
    Q_PROPERTY(QString imdbId READ imdbId NOTIFY changed FINAL)
    Q_PROPERTY(QString imdbUrl READ imdbUrl NOTIFY changed FINAL)
    Q_PROPERTY(int downloadCount READ downloadCount NOTIFY changed FINAL)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY changed FINAL)
    /// The counters open their sheets only for a card id of 1 or more: for any other the sheet can only fail.
    Q_PROPERTY(bool countersEnabled READ countersEnabled NOTIFY changed FINAL)

public:
    explicit LibraryEntryExternalIds(QObject *parent = nullptr);

    QVariantMap detail() const { return _detail; }
    void setDetail(const QVariantMap &detail);
    int entryId() const { return _entryId; }
    void setEntryId(int entryId);

    qint64 ownId() const;
    bool ownIdIsVintorium() const { return _entryId < 1 && ownId() > 0; }
    QString tmdbId() const;
    QString tmdbUrl() const;
    QString imdbId() const;
    QString imdbUrl() const;
    int downloadCount() const;
    int onlineCount() const;
    bool countersEnabled() const { return _entryId >= 1; }

    /// The IMDb page of the "ids" map on `origin`: "imdb_url" when it is an http or https address; else the
    /// id, "tt" and digits or just digits, as "/title/tt<digits>"; none for "serie", an id without digits or
    /// another scheme.
    static std::optional<QString> resolvedImdbUrl(const QJsonObject &ids, const QString &origin);
    /// The TMDB page of the "ids" map on `origin`: "tmdb_url" when it is an http or https address; else
    /// "/movie/<digits>" for digits or "/<kind>/<digits>" for "movie/" or "tv/" and digits; none otherwise.
    static std::optional<QString> resolvedTmdbUrl(const QJsonObject &ids, const QString &origin);
    /// An absolute http or https address with a host.
    static bool isWebAddress(const QString &address);

    /// Puts the own id on the clipboard and confirms with a snack bar near `context`.
    Q_INVOKABLE void copyOwnId(QQuickItem *context);
    /// Opens `address` in the browser; a refusal shows "Could not open the link" near `context`.
    Q_INVOKABLE void openExternal(const QString &address, QQuickItem *context);

Q_SIGNALS:
    void changed();

private:
    QJsonObject ids() const;

    QVariantMap _detail;
    QJsonObject _object;
    int _entryId = 0;
};
