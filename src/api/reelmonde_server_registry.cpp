/*
 * Keeps the media-server rows and their access tokens in process memory, in two separate stores.
 * Rows come from setServers or from the site through refreshFromWordPress, while tokens are looked
 * up by a row's cache key. Replacing the rows therefore leaves held tokens alone, and
 * disconnecting removes tokens but no rows.
 */
#include "api/reelmonde_server_registry.h"

#include "api/api_client.h"
#include "core/json_read.h"
#include "core/reelmonde_secure_storage.h"

#include <QJsonArray>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

QList<ReelmondeMediaServerRow> ReelmondeServerRegistry::_servers;
QHash<QString, QString> ReelmondeServerRegistry::_tokensByRowKey;

// Gives a reference to the live list, so its content changes with the next refresh; copy it before
// awaiting anything.
const QList<ReelmondeMediaServerRow> &ReelmondeServerRegistry::servers()
{
    return _servers;
}

void ReelmondeServerRegistry::setServers(const QList<ReelmondeMediaServerRow> &rows)
{
    _servers = rows;
}

QString ReelmondeServerRegistry::heldToken(const QString &cacheKey)
{
    return _tokensByRowKey.value(cacheKey);
}

void ReelmondeServerRegistry::holdToken(const QString &cacheKey, const QString &token)
{
    _tokensByRowKey.insert(cacheKey, token);
}

QCoro::Task<bool> ReelmondeServerRegistry::refreshFromWordPress()
{
    ApiRequest request;
    request.path = QStringLiteral("/media-servers/mine");
    // Built outside the await: GCC 12 mishandles temporaries inside a co_await operand.
    QCoro::Task<QVariantMap> listing = ApiClient::call(std::move(request));
    const QVariantMap result = co_await listing;
    // A missing "success" yields an invalid QVariant, which is unequal to true and so counts as a
    // failure.
    if (result.value(u"success"_s) != QVariant(true))
        co_return false;
    try {
        // The assignment happens only after the whole list is parsed, so an exception leaves the
        // old rows in place.
        _servers = ReelmondeMediaServerRow::listFromWpNasJson(
            QJsonArray::fromVariantList(result.value(u"servers"_s).toList()));
    } catch (const JsonTypeError &error) {
        qCWarning(lcApi) << "Media-server list not readable:" << error.what();
        co_return false;
    }
    co_return true;
}

QCoro::Task<> ReelmondeServerRegistry::loadIntoGlobal()
{
    co_await refreshFromWordPress();
}

QCoro::Task<> ReelmondeServerRegistry::disconnect(ReelmondeMediaServerRow row)
{
    // Memory goes first, so heldToken is already empty while the secure store is being awaited.
    _tokensByRowKey.remove(row.cacheKey());
    co_await ReelmondeSecureStorage().removeNasToken(row.cacheKey());
}

QCoro::Task<> ReelmondeServerRegistry::disconnectAll()
{
    // Iterates over a copy, because _servers may be replaced while disconnect is suspended.
    const QList<ReelmondeMediaServerRow> rows = _servers;
    for (const ReelmondeMediaServerRow &row : rows) {
        if (row.isEnabled())
            co_await disconnect(row);
    }
    _tokensByRowKey.clear();
}

void ReelmondeServerRegistry::clear()
{
    _servers.clear();
    _tokensByRowKey.clear();
}
