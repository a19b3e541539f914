#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

/// One personal media server of the member as the community site lists it. Immutable value.
struct ReelmondeMediaServerRow
{
    QString serverId;
    QString baseUrl;
    QString displayName;
    QString role = QStringLiteral("guest");
    QString publicUrl;
    QString lanUrl;
    QString domainUrl;
    qint64 indexTotal = 0;
    QString indexHash;

    /// Throws JsonTypeError for a text key holding another type or a non-number "index_total".
    static ReelmondeMediaServerRow fromWpNasMap(const QJsonObject &map);
    /// A non-array gives no rows; non-object items are skipped; order kept, nothing de-duplicated.
    static QList<ReelmondeMediaServerRow> listFromWpNasJson(const QJsonValue &value);
    /// Trimmed, trailing slashes removed, "http://" put in front when there is no scheme.
    static QString normalizeBaseUrl(const QString &url);

    /// "nas:" + trimmed server id: the key of the row's token and cached address.
    QString cacheKey() const;
    bool usesNasToken() const;
    bool hasConfiguredEndpoints() const;
    /// A row the token operations act on: a server id and at least one address.
    bool isEnabled() const;
    /// The first non-empty of the normalised LAN, domain and public addresses, else the normalised base URL.
    QString resolvedBaseUrl() const;
    /// The display name; else the host of the normalised base URL when it parses; else the base URL as stored.
    QString listTitle() const;
    /// Whether an origin (scheme, host and port) is one of the row's addresses, compared whole and ignoring case.
    bool matchesHttpBase(const QString &origin) const;

    bool operator==(const ReelmondeMediaServerRow &other) const = default;
};
