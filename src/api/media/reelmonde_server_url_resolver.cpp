/*
 * Picks, from the addresses in a server's row, one that passes a health check now. resolve tries
 * the remembered address and then the candidates, sending each through probe, which also compares
 * the server's identity; rebaseStreamUrl puts a file path and token on the result. The shared
 * state is a map of last working addresses, filled only by resolve. Each probe suspends, so
 * another resolution can change the map between two steps.
 */
#include "api/media/reelmonde_server_url_resolver.h"

#include "api/media/reelmonde_server_client.h"
#include "api/media/reelmonde_server_stream_url_helper.h"
#include "core/app_state.h"
#include "core/url_encoding.h"

#include <QUrl>

using namespace Qt::StringLiterals;

// Keyed by row.cacheKey(), which has to come without outer blanks, because invalidate and
// rememberedBaseUrl trim the key they look up.
QHash<QString, QString> ReelmondeServerUrlResolver::_workingBaseByKey;

QStringList ReelmondeServerUrlResolver::candidateBaseUrls(const ReelmondeMediaServerRow &row)
{
    QStringList candidates;
    // This order is the probing order, so the LAN address wins when several answer. With LAN and
    // base equal, domain empty and public different, the four fields give two candidates: LAN,
    // then public.
    for (const QString *url : {&row.lanUrl, &row.domainUrl, &row.publicUrl, &row.baseUrl}) {
        const QString normalized = ReelmondeServerClient::normalizeBaseUrl(*url);
        if (!normalized.isEmpty() && !candidates.contains(normalized, Qt::CaseInsensitive))
            candidates.append(normalized);
    }
    return candidates;
}

void ReelmondeServerUrlResolver::invalidate(const QString &cacheKey)
{
    const QString key = cacheKey.trimmed();
    if (!key.isEmpty())
        _workingBaseByKey.remove(key);
}

void ReelmondeServerUrlResolver::invalidateAll()
{
    _workingBaseByKey.clear();
}

QString ReelmondeServerUrlResolver::rememberedBaseUrl(const QString &cacheKey)
{
    return _workingBaseByKey.value(cacheKey.trimmed());
}

QCoro::Task<std::optional<ReelmondeServerResolution>> ReelmondeServerUrlResolver::probe(ReelmondeMediaServerRow row,
                                                                                        QString candidate)
{
    const QString lan = ReelmondeServerClient::normalizeBaseUrl(row.lanUrl);
    const AppState::Timeouts &timeouts = AppState::instance().timeouts();
    // An address entered both as LAN and as public gets the LAN timeout, since the comparison
    // looks at the text and not at the field it came from.
    const std::chrono::milliseconds timeout = !lan.isEmpty() && candidate.compare(lan, Qt::CaseInsensitive) == 0
        ? timeouts.mediaServerLanProbe
        : timeouts.mediaServerProbe;
    const ReelmondeServerClient client(candidate);
    const ReelmondeServerHealth health = co_await client.fetchHealthInfo(timeout);
    if (!health.ok)
        co_return std::nullopt;
    // Only a reported id that differs is refused; a server that reports none is judged by
    // health.ok alone.
    if (health.serverId && *health.serverId != row.serverId.trimmed()) {
        qCWarning(lcMediaServer).noquote()
            << "An address of media server" << row.serverId.trimmed() << "answers as another server; it is not used";
        co_return std::nullopt;
    }
    co_return ReelmondeServerResolution {candidate, health.displayName};
}

QCoro::Task<std::optional<ReelmondeServerResolution>> ReelmondeServerUrlResolver::resolve(ReelmondeMediaServerRow row,
                                                                                          bool forceRefresh)
{
    const QStringList candidates = candidateBaseUrls(row);
    if (candidates.isEmpty())
        co_return std::nullopt;
    const QString key = row.cacheKey();
    if (!forceRefresh) {
        const QString remembered = _workingBaseByKey.value(key);
        // A remembered address that has since been removed from the row is passed over. One that
        // fails here is still a candidate and is probed again below: with A, B, C and B
        // remembered, the order is B, A, B, C.
        if (!remembered.isEmpty() && candidates.contains(remembered, Qt::CaseInsensitive)) {
            const std::optional<ReelmondeServerResolution> again = co_await probe(row, remembered);
            if (again)
                co_return again;
            // Another resolution may have remembered a newer address meanwhile; only this one goes.
            if (_workingBaseByKey.value(key) == remembered)
                _workingBaseByKey.remove(key);
        }
    }
    for (const QString &candidate : candidates) {
        const std::optional<ReelmondeServerResolution> answer = co_await probe(row, candidate);
        if (answer) {
            // A forced refresh replaces the old entry only here, so when no candidate answers the
            // earlier address stays remembered.
            _workingBaseByKey.insert(key, candidate);
            co_return answer;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ReelmondeServerUrlResolver::rebaseStreamUrl(ReelmondeMediaServerRow row,
                                                                                QString streamUrl, QString token)
{
    // Tested before resolve, so that a URL which cannot be rebased costs no probe.
    const std::optional<QString> path = ReelmondeServerStreamUrlHelper::nasFilePath(streamUrl);
    if (!path || token.isEmpty())
        co_return std::nullopt;
    const std::optional<ReelmondeServerResolution> resolved = co_await resolve(row);
    if (!resolved)
        co_return std::nullopt;
    const QUrl base(resolved->baseUrl);
    // Dropping the user info keeps a login in the configured address out of the playback URL. The
    // port stays; any path of the base is left out.
    const QString authority = base.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded);
    const QString rebased = base.scheme() + u"://"_s + authority + u"/api/v1/stream?"_s
        + formQuery({{u"path"_s, *path}, {u"token"_s, token}});
    co_return rebased;
}
