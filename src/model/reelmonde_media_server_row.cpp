/*
 * Reads media server rows from JSON and decides whether a row can be used. Texts are trimmed on
 * reading, one preferred address is picked as baseUrl, and isEnabled then asks for both a server
 * id and at least one address.
 */
#include "model/reelmonde_media_server_row.h"

#include "core/json_read.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

ReelmondeMediaServerRow ReelmondeMediaServerRow::fromWpNasMap(const QJsonObject &map)
{
    ReelmondeMediaServerRow row;
    row.serverId = readText(map, u"server_id").trimmed();
    row.displayName = readText(map, u"display_name").trimmed();
    row.role = readText(map, u"role", u"guest"_s).trimmed();
    row.publicUrl = readText(map, u"public_url").trimmed();
    row.lanUrl = readText(map, u"lan_url").trimmed();
    row.domainUrl = readText(map, u"domain_url").trimmed();
    row.indexTotal = readInt64(map, u"index_total");
    row.indexHash = readText(map, u"index_hash").trimmed();
    // The LAN address wins, then the domain, then the public one. With lan_url blank and the other
    // two set, baseUrl is domain_url. The trimming above matters here, as a value of spaces alone
    // must count as empty.
    row.baseUrl = !row.lanUrl.isEmpty() ? row.lanUrl : !row.domainUrl.isEmpty() ? row.domainUrl : row.publicUrl;
    return row;
}

QList<ReelmondeMediaServerRow> ReelmondeMediaServerRow::listFromWpNasJson(const QJsonValue &value)
{
    QList<ReelmondeMediaServerRow> rows;
    if (!value.isArray())
        return rows;
    for (const QJsonValue item : value.toArray()) {
        if (item.isObject())
            rows.append(fromWpNasMap(item.toObject()));
    }
    return rows;
}

// Blank input stays empty, which hasConfiguredEndpoints relies on. Otherwise " host// " loses its
// spaces and end slashes and then gains the http scheme; a text that already has a scheme keeps
// it.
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
    // baseUrl is tested too, so a row that was given only that address still counts.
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
