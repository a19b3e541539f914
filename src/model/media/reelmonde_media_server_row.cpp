/*
 * Reads a member's media servers from JSON and answers which address to use, what to call the row
 * and whether an origin belongs to it. Addresses are stored trimmed but otherwise as sent, and
 * normalizeBaseUrl is applied each time they are tested, resolved or compared. The LAN address
 * comes before the domain and the public one, both when baseUrl is filled and when an address is
 * resolved.
 */
#include "model/media/reelmonde_media_server_row.h"

#include "core/json_read.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

ReelmondeMediaServerRow ReelmondeMediaServerRow::fromWpNasMap(const QJsonObject &map)
{
    ReelmondeMediaServerRow row;
    row.serverId = readText(map, u"server_id").trimmed();
    row.displayName = readText(map, u"display_name").trimmed();
    // The "guest" default matches the field's own initial value, so a row without a role equals a
    // default-built one in this field.
    row.role = readText(map, u"role", u"guest"_s).trimmed();
    row.publicUrl = readText(map, u"public_url").trimmed();
    row.lanUrl = readText(map, u"lan_url").trimmed();
    row.domainUrl = readText(map, u"domain_url").trimmed();
    row.indexTotal = readInt64(map, u"index_total");
    row.indexHash = readText(map, u"index_hash").trimmed();
    // Takes the first address that is not empty, so baseUrl is empty only when all three are.
    row.baseUrl = !row.lanUrl.isEmpty() ? row.lanUrl : !row.domainUrl.isEmpty() ? row.domainUrl : row.publicUrl;
    return row;
}

QList<ReelmondeMediaServerRow> ReelmondeMediaServerRow::listFromWpNasJson(const QJsonValue &value)
{
    QList<ReelmondeMediaServerRow> rows;
    for (const QJsonObject &item : objectElements(value.toArray()))
        rows.append(fromWpNasMap(item));
    return rows;
}

QString ReelmondeMediaServerRow::normalizeBaseUrl(const QString &url)
{
    static const QRegularExpression trailingSlashes(u"/+$"_s);
    QString text = url.trimmed();
    if (text.isEmpty())
        return text;
    text.remove(trailingSlashes);
    if (!text.contains(u"://"_s))
        text.prepend(u"http://"_s);
    return text;
}

QString ReelmondeMediaServerRow::cacheKey() const
{
    return u"nas:"_s + serverId.trimmed();
}

bool ReelmondeMediaServerRow::usesNasToken() const
{
    return !serverId.trimmed().isEmpty();
}

bool ReelmondeMediaServerRow::hasConfiguredEndpoints() const
{
    // Iterates over pointers so that the strings are not copied into the initializer list.
    for (const QString *url : {&lanUrl, &domainUrl, &publicUrl, &baseUrl}) {
        if (!normalizeBaseUrl(*url).isEmpty())
            return true;
    }
    return false;
}

bool ReelmondeMediaServerRow::isEnabled() const
{
    return usesNasToken() && hasConfiguredEndpoints();
}

QString ReelmondeMediaServerRow::resolvedBaseUrl() const
{
    for (const QString *url : {&lanUrl, &domainUrl, &publicUrl}) {
        const QString normalized = normalizeBaseUrl(*url);
        if (!normalized.isEmpty())
            return normalized;
    }
    // Reached only when the three specific addresses are empty, as in a row that was filled by
    // hand with just baseUrl.
    return normalizeBaseUrl(baseUrl);
}

QString ReelmondeMediaServerRow::listTitle() const
{
    const QString name = displayName.trimmed();
    if (!name.isEmpty())
        return name;
    // Normalised first because the host can only be picked out once a scheme is present:
    // "box:8096" gives the title "box".
    const QUrl parsed(normalizeBaseUrl(baseUrl), QUrl::StrictMode);
    return parsed.isValid() ? parsed.host() : baseUrl;
}

bool ReelmondeMediaServerRow::matchesHttpBase(const QString &origin) const
{
    // The origin is only trimmed and lowercased, not normalised, so it has to come with its scheme
    // and without a trailing slash to match.
    const QString wanted = origin.trimmed().toLower();
    if (wanted.isEmpty())
        return false;
    const QString resolved = resolvedBaseUrl();
    for (const QString *url : {&baseUrl, &lanUrl, &domainUrl, &publicUrl, &resolved}) {
        const QString candidate = normalizeBaseUrl(*url).toLower();
        if (!candidate.isEmpty() && candidate == wanted)
            return true;
    }
    return false;
}
