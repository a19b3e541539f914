/*
 * Holds the member's media servers with their access tokens and finds out which token a server
 * accepts. Rows and tokens live in static containers; for a kept sign-in the tokens also go to
 * secure storage, with an index in the preferences naming their owner and keys. The connecting
 * methods resolve a row's address, look up its token and check the session. A refused token is
 * thrown away, while any other failure keeps it and makes the resolver look for the address again.
 * Only connect asks the site for a new token.
 */
#include "api/media/reelmonde_server_registry.h"

#include "api/api_client.h"
#include "api/api_result.h"
#include "api/media/reelmonde_server_url_resolver.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/reelmonde_secure_storage.h"
#include "core/user_preferences.h"

#include <QJsonArray>
#include <QPointer>

using namespace Qt::StringLiterals;

// Shared by all callers without a lock, so the registry has to be used from one thread.
QList<ReelmondeMediaServerRow> ReelmondeServerRegistry::_servers;
// Keyed by the row's cacheKey; an empty value counts as no token.
QHash<QString, QString> ReelmondeServerRegistry::_tokensByRowKey;

namespace {

// The two codes by which a server refuses the token itself; every other error is the address's or server's.
bool tokenRefused(const std::optional<QString> &error)
{
    // A timeout text or "session_invalid" gives false, so the token survives an outage of the
    // server.
    return error && (*error == u"unauthorized" || *error == u"session_revoked");
}

int signedInMemberId()
{
    // Callers take 0 or less to mean that nobody is signed in.
    return AppState::instance().currentUser().id;
}

} // namespace

// This is the live list, which a refresh or clear replaces. Copy it before suspending in a loop
// over it, as disconnectAll does.
const QList<ReelmondeMediaServerRow> &ReelmondeServerRegistry::servers()
{
    return _servers;
}

// Replaces the rows only; tokens and resolved addresses stay, unlike in refreshFromWordPress,
// which also resets the resolver.
void ReelmondeServerRegistry::setServers(const QList<ReelmondeMediaServerRow> &rows)
{
    _servers = rows;
}

QList<ReelmondeMediaServerRow> ReelmondeServerRegistry::enabledServers()
{
    QList<ReelmondeMediaServerRow> rows;
    for (const ReelmondeMediaServerRow &row : std::as_const(_servers)) {
        if (row.isEnabled())
            rows.append(row);
    }
    return rows;
}

bool ReelmondeServerRegistry::hasAnyActive()
{
    return !enabledServers().isEmpty();
}

// Looks in memory only: it neither reads secure storage nor asks the server, and gives an empty
// text when nothing is held.
QString ReelmondeServerRegistry::heldToken(const QString &cacheKey)
{
    return _tokensByRowKey.value(cacheKey);
}

QCoro::Task<std::optional<QString>> ReelmondeServerRegistry::resolveBaseUrl(ReelmondeMediaServerRow row,
                                                                            bool forceRefresh)
{
    const std::optional<ReelmondeServerResolution> resolved
        = co_await ReelmondeServerUrlResolver::resolve(row, forceRefresh);
    if (!resolved)
        co_return std::nullopt;
    co_return resolved->baseUrl;
}

QCoro::Task<std::optional<ReelmondeServerClient>> ReelmondeServerRegistry::clientFor(ReelmondeMediaServerRow row,
                                                                                     bool forceRefresh)
{
    const std::optional<QString> base = co_await resolveBaseUrl(row, forceRefresh);
    // An address that normalises to nothing counts as unresolved; a client built on it would
    // answer each call without a request.
    if (!base || ReelmondeServerClient::normalizeBaseUrl(*base).isEmpty())
        co_return std::nullopt;
    co_return ReelmondeServerClient(*base);
}

// The index has one owner at a time. If it belongs to member 7 and member 9 is signed in, the keys
// of 7 leave memory and secure storage and the index is emptied. With nobody signed in nothing is
// touched.
QCoro::Task<> ReelmondeServerRegistry::forgetTokensOfOtherMembers()
{
    const int member = signedInMemberId();
    if (member <= 0)
        co_return;
    UserPreferences preferences;
    const NasTokenIndex index = preferences.getNasTokenIndex();
    if (index.ownerId == member || index.cacheKeys.isEmpty())
        co_return;
    for (const QString &key : index.cacheKeys) {
        _tokensByRowKey.remove(key);
        co_await removeStoredEntry(key);
    }
    // Emptied only after the loop, so a run that is cut short still leaves its keys listed for the
    // next one.
    preferences.setNasTokenIndex({});
}

// Swallows storage errors so that a sweep can go on; invalidateToken lets the same error reach its
// caller.
QCoro::Task<> ReelmondeServerRegistry::removeStoredEntry(QString cacheKey)
{
    try {
        const ReelmondeSecureStorage storage;
        co_await storage.removeNasToken(cacheKey);
    } catch (const SecureStorageError &error) {
        // Clean-up goes on with the other entries; the message names no secret.
        qCWarning(lcMediaServer) << "A media-server token could not be removed:" << error.what();
    }
}

// Looks in memory first, then in secure storage. A token found here may since have been refused,
// so callers still run checkSession on it.
QCoro::Task<std::optional<QString>> ReelmondeServerRegistry::storedToken(ReelmondeMediaServerRow row)
{
    const QString key = row.cacheKey();
    const QString held = _tokensByRowKey.value(key);
    if (!held.isEmpty())
        co_return held;
    // A sign-in that is not kept holds its tokens in memory only; and only entries this registry wrote for
    // the signed-in member are read, never another member's.
    if (!AppState::instance().keepsSignIn() || signedInMemberId() <= 0)
        co_return std::nullopt;
    // Has to run before the index is read, since it may empty it.
    co_await forgetTokensOfOtherMembers();
    const NasTokenIndex index = UserPreferences().getNasTokenIndex();
    // The member is read again because the sign-in can change while the clean-up is suspended.
    if (index.ownerId != signedInMemberId() || !index.cacheKeys.contains(key))
        co_return std::nullopt;
    const ReelmondeSecureStorage storage;
    const std::optional<QString> stored = co_await storage.getNasToken(key);
    if (!stored || stored->isEmpty())
        co_return std::nullopt;
    // Later calls are then answered from memory.
    _tokensByRowKey.insert(key, *stored);
    co_return stored;
}

QCoro::Task<> ReelmondeServerRegistry::keepToken(ReelmondeMediaServerRow row, QString token)
{
    const QString key = row.cacheKey();
    // Comes first, so the token is usable in this run even when the sign-in is not kept or the
    // storage fails.
    _tokensByRowKey.insert(key, token);
    const int member = signedInMemberId();
    if (!AppState::instance().keepsSignIn() || member <= 0)
        co_return;
    // Without this, setting the owner below would pass another member's keys off as this member's.
    co_await forgetTokensOfOtherMembers();
    // The index is written before the secret, so no stored token is ever missing from it.
    UserPreferences preferences;
    NasTokenIndex index = preferences.getNasTokenIndex();
    index.ownerId = member;
    // Connecting again to the same server must not list its key twice.
    if (!index.cacheKeys.contains(key))
        index.cacheKeys.append(key);
    preferences.setNasTokenIndex(index);
    const ReelmondeSecureStorage storage;
    co_await storage.setNasToken(key, token);
}

QCoro::Task<> ReelmondeServerRegistry::invalidateToken(ReelmondeMediaServerRow row)
{
    // An id of " a1 " gives "nas:a1". This must be the key under which storedToken and keepToken
    // file the token, or the removal misses it.
    const QString key = u"nas:"_s + row.serverId.trimmed();
    _tokensByRowKey.remove(key);
    const ReelmondeSecureStorage storage;
    // If this throws, the index still lists the key, so a later sweep over the index can find the
    // entry.
    co_await storage.removeNasToken(key);
    UserPreferences preferences;
    NasTokenIndex index = preferences.getNasTokenIndex();
    // The preferences are written only when the key was really listed.
    if (index.cacheKeys.removeAll(key) > 0)
        preferences.setNasTokenIndex(index);
    ReelmondeServerUrlResolver::invalidate(key);
}

QCoro::Task<> ReelmondeServerRegistry::disconnect(ReelmondeMediaServerRow row)
{
    co_await invalidateToken(row);
}

// Works in three layers: the enabled rows, then whatever the index still lists, then the state in
// memory.
QCoro::Task<> ReelmondeServerRegistry::disconnectAll()
{
    // A copy, because each disconnect suspends and the shared list may be replaced meanwhile.
    const QList<ReelmondeMediaServerRow> rows = _servers;
    for (const ReelmondeMediaServerRow &row : rows) {
        // Tokens of disabled rows are left to the sweep over the index below.
        if (!row.isEnabled())
            continue;
        // One failing server must not stop the others; a token that could not be removed here is
        // still indexed and gets a second try below.
        try {
            co_await disconnect(row);
        } catch (const std::exception &error) {
            qCWarning(lcMediaServer) << "A media server could not be disconnected:" << error.what();
        }
    }
    // Tokens of servers no longer listed go too, so the next member on this computer finds none.
    try {
        UserPreferences preferences;
        const NasTokenIndex index = preferences.getNasTokenIndex();
        for (const QString &key : index.cacheKeys)
            co_await removeStoredEntry(key);
        preferences.setNasTokenIndex({});
    } catch (const PreferenceStoreError &error) {
        qCWarning(lcMediaServer) << "The media-server token index could not be read or cleared:" << error.what();
    }
    // Outside the try block, so memory is emptied even when the index could not be read.
    _tokensByRowKey.clear();
    _servers.clear();
    ReelmondeServerUrlResolver::invalidateAll();
}

ReelmondeServerConnectResult ReelmondeServerRegistry::connectFailure(QString displayName,
                                                                     ReelmondeServerVerifyFailure failure)
{
    return {std::move(displayName), failure, false, std::nullopt};
}

// Tries the stored token first and asks the site for a new one only when none is stored or the
// server refused it. An unreachable server therefore costs no new token.
QCoro::Task<ReelmondeServerConnectResult> ReelmondeServerRegistry::connect(ReelmondeMediaServerRow row)
{
    if (!row.isEnabled())
        co_return connectFailure({}, ReelmondeServerVerifyFailure::Unreachable);
    const std::optional<ReelmondeServerResolution> resolved = co_await ReelmondeServerUrlResolver::resolve(row);
    if (!resolved)
        co_return connectFailure({}, ReelmondeServerVerifyFailure::Unreachable);
    // The name the server gives itself wins over the one in the row.
    QString displayName = resolved->displayName.isEmpty() ? row.displayName : resolved->displayName;
    const ReelmondeServerClient resolvedClient(resolved->baseUrl);

    const std::optional<QString> stored = co_await storedToken(row);
    if (stored) {
        const ReelmondeServerSession session = co_await resolvedClient.checkSession(*stored);
        if (session.ok)
            co_return ReelmondeServerConnectResult {displayName, std::nullopt, true, *stored};
        if (!tokenRefused(session.error)) {
            // The address failed, not the token: look again, and never ask for a new token meanwhile.
            ReelmondeServerUrlResolver::invalidate(row.cacheKey());
            // Forced, so the resolver looks again. If the server moved, the same token is checked
            // at its new address and kept on success.
            const std::optional<ReelmondeServerResolution> again
                = co_await ReelmondeServerUrlResolver::resolve(row, true);
            if (again) {
                const ReelmondeServerClient againClient(again->baseUrl);
                const ReelmondeServerSession retried = co_await againClient.checkSession(*stored);
                if (retried.ok) {
                    const QString name = again->displayName.isEmpty() ? displayName : again->displayName;
                    co_return ReelmondeServerConnectResult {name, std::nullopt, true, *stored};
                }
            }
            // Reached when no address was found or the second check failed as well; the stored
            // token stays.
            co_return connectFailure(displayName, ReelmondeServerVerifyFailure::Unreachable);
        }
        // Removed before a new one is requested, so the refused token cannot be picked up again.
        co_await invalidateToken(row);
    }

    const QVariantMap issued = co_await ReelmondeApi::issueNasAccessToken(row.serverId);
    const QVariant tokenValue = issued.value(u"nas_access_token"_s);
    // Only a text counts: a number would convert with toString but is treated here as no token,
    // which ends as InvalidCredentials.
    const QString token = tokenValue.typeId() == QMetaType::QString ? tokenValue.toString().trimmed() : QString();
    if (!reelmondeApiIsSuccess(issued) || token.isEmpty())
        co_return connectFailure(displayName, ReelmondeServerVerifyFailure::InvalidCredentials);
    // Resolved anew because invalidateToken may just have dropped the resolver's entry for this
    // row; failing that, the address found at the start is used.
    std::optional<ReelmondeServerClient> client = co_await clientFor(row);
    if (!client)
        client = resolvedClient;
    // The new token is checked before it is kept, so one the server rejects does not reach memory
    // or storage.
    const ReelmondeServerSession session = co_await client->checkSession(token);
    if (!session.ok) {
        co_return connectFailure(displayName,
                                 tokenRefused(session.error) ? ReelmondeServerVerifyFailure::InvalidCredentials
                                                             : ReelmondeServerVerifyFailure::Unreachable);
    }
    co_await keepToken(row, token);
    co_return ReelmondeServerConnectResult {displayName, std::nullopt, true, token};
}

// Returns a stored token only after the server has accepted it; in all other cases connect
// decides.
QCoro::Task<std::optional<QString>> ReelmondeServerRegistry::tokenFor(ReelmondeMediaServerRow row)
{
    if (!row.isEnabled())
        co_return std::nullopt;
    const std::optional<QString> stored = co_await storedToken(row);
    if (stored) {
        const std::optional<ReelmondeServerClient> client = co_await clientFor(row);
        if (!client) {
            // The token is not at fault here. With the resolver's entry gone, connect below looks
            // for the address afresh and can still use it.
            ReelmondeServerUrlResolver::invalidate(row.cacheKey());
        } else {
            const ReelmondeServerSession session = co_await client->checkSession(*stored);
            if (session.ok)
                co_return stored;
            // After a refusal connect finds no token and requests a new one; after any other
            // failure it finds the same token and tries it at a newly resolved address.
            if (tokenRefused(session.error))
                co_await invalidateToken(row);
            else
                ReelmondeServerUrlResolver::invalidate(row.cacheKey());
        }
    }
    const ReelmondeServerConnectResult connected = co_await connect(row);
    co_return connected.ok ? connected.token : std::nullopt;
}

// Goes through the same checks as connect but does not request a token, so asking for the status
// creates no new session.
QCoro::Task<ReelmondeServerStatus> ReelmondeServerRegistry::checkSessionActive(ReelmondeMediaServerRow row)
{
    const ReelmondeServerStatus unreachable {false, {}, ReelmondeServerVerifyFailure::Unreachable};
    if (!row.isEnabled())
        co_return unreachable;
    const std::optional<ReelmondeServerResolution> resolved = co_await ReelmondeServerUrlResolver::resolve(row);
    if (!resolved)
        co_return unreachable;
    const QString displayName = resolved->displayName.isEmpty() ? row.displayName : resolved->displayName;
    const std::optional<QString> stored = co_await storedToken(row);
    // No failure is set, which lets callers tell a server without a token from one that failed.
    if (!stored)
        co_return ReelmondeServerStatus {false, displayName, std::nullopt};
    const ReelmondeServerClient client(resolved->baseUrl);
    const ReelmondeServerSession session = co_await client.checkSession(*stored);
    if (session.ok)
        co_return ReelmondeServerStatus {true, displayName, std::nullopt};
    if (tokenRefused(session.error)) {
        co_await invalidateToken(row);
        co_return ReelmondeServerStatus {false, displayName, ReelmondeServerVerifyFailure::InvalidCredentials};
    }
    // The same second look as in connect: one forced resolve and one more check with the unchanged
    // token.
    ReelmondeServerUrlResolver::invalidate(row.cacheKey());
    const std::optional<ReelmondeServerResolution> again = co_await ReelmondeServerUrlResolver::resolve(row, true);
    if (again) {
        const ReelmondeServerClient againClient(again->baseUrl);
        const ReelmondeServerSession retried = co_await againClient.checkSession(*stored);
        if (retried.ok)
            co_return ReelmondeServerStatus {true, again->displayName.isEmpty() ? displayName : again->displayName,
                                             std::nullopt};
    }
    co_return ReelmondeServerStatus {false, displayName, ReelmondeServerVerifyFailure::Unreachable};
}

// All or nothing: one entry of the wrong type gives none for the whole list. A missing "servers"
// is read as an empty array, not as an error.
std::optional<QList<ReelmondeMediaServerRow>> ReelmondeServerRegistry::rowsFromSiteAnswer(const QVariantMap &answer)
{
    try {
        return ReelmondeMediaServerRow::listFromWpNasJson(
            QJsonArray::fromVariantList(answer.value(u"servers"_s).toList()));
    } catch (const JsonTypeError &error) {
        qCWarning(lcMediaServer) << "Media-server list not readable:" << error.what();
        return std::nullopt;
    }
}

// Both failures return before the assignment, so the previous rows stay in use.
QCoro::Task<bool> ReelmondeServerRegistry::refreshFromWordPress()
{
    const QVariantMap result = co_await ReelmondeApi::getMediaServersMine();
    if (!reelmondeApiIsSuccess(result))
        co_return false;
    const std::optional<QList<ReelmondeMediaServerRow>> rows = rowsFromSiteAnswer(result);
    if (!rows)
        co_return false;
    _servers = *rows;
    // Addresses resolved for the old rows may not fit the new ones; the tokens stay, as they are
    // filed by key.
    ReelmondeServerUrlResolver::invalidateAll();
    co_return true;
}

// Tokens of another member go before the list is fetched, and an error there skips the fetch.
// Callers learn of a failure only through the log.
QCoro::Task<> ReelmondeServerRegistry::loadIntoGlobal()
{
    try {
        co_await forgetTokensOfOtherMembers();
        co_await refreshFromWordPress();
    } catch (const std::exception &error) {
        qCWarning(lcMediaServer) << "Media servers not loaded:" << error.what();
    }
}

// Empties memory only. Stored tokens and their index remain, so storedToken can find them again
// for the same member; disconnectAll is the one that deletes them.
void ReelmondeServerRegistry::clear()
{
    _servers.clear();
    _tokensByRowKey.clear();
    ReelmondeServerUrlResolver::invalidateAll();
}
