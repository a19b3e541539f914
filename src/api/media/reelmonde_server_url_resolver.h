#pragma once

#include "model/media/reelmonde_media_server_row.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

/// The address of a media server that answered its health check.
struct ReelmondeServerResolution
{
    QString baseUrl;
    /// The name the server reported; may be empty.
    QString displayName;
};

/// Finds the address of a media server that answers from where the computer is now, remembers the one that
/// last worked per server and probes it again before each use. A server that names itself with another
/// "serverId" than its row counts as not answering, so no token ever reaches a stranger at a familiar
/// address. Process-wide state on the interface thread.
class ReelmondeServerUrlResolver
{
public:
    /// Probes the remembered address first (unless forceRefresh), then every candidate in order, one at a
    /// time. None when no address answers.
    static QCoro::Task<std::optional<ReelmondeServerResolution>> resolve(ReelmondeMediaServerRow row,
                                                                         bool forceRefresh = false);
    /// The normalised LAN, domain, public and base addresses, empty ones and repeats (ignoring case) dropped.
    static QStringList candidateBaseUrls(const ReelmondeMediaServerRow &row);
    /// Forgets the remembered address of one server (trimmed key; an empty one does nothing).
    static void invalidate(const QString &cacheKey);
    static void invalidateAll();
    /// The remembered address of a server; empty when there is none.
    static QString rememberedBaseUrl(const QString &cacheKey);

    /// A plain stream URL of the same file on the working address, carrying only "path" and "token"; none
    /// when the URL names no file, the token is empty or no address answers.
    static QCoro::Task<std::optional<QString>> rebaseStreamUrl(ReelmondeMediaServerRow row, QString streamUrl,
                                                               QString token);

private:
    static QCoro::Task<std::optional<ReelmondeServerResolution>> probe(ReelmondeMediaServerRow row, QString candidate);

    static QHash<QString, QString> _workingBaseByKey;
};
