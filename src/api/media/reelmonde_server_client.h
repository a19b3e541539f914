#pragma once

#include "model/media/reelmonde_media_server_row.h"
#include "model/media/reelmonde_server_match.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcMediaServer)

/// What a media server's health check reported.
struct ReelmondeServerHealth
{
    /// "displayName" trimmed; empty when absent.
    QString displayName;
    bool ok = false;
    /// "serverId" trimmed, when the server names itself; the row it is probed for must carry the same id.
    std::optional<QString> serverId;
};

/// The outcome of a session check: ok, or an error code ("unauthorized", "session_revoked", the server's own
/// error, "session_invalid", "not_configured" or the text of a failure without an answer).
struct ReelmondeServerSession
{
    std::optional<QString> error;
    bool ok = false;
};

/// The outcome of a file lookup; matches are empty on failure.
struct ReelmondeServerLookup
{
    std::optional<QString> error;
    QList<ReelmondeServerMatch> matches;
    bool ok = false;
};

/// Speaks the REST interface of one personal media server, bound to one normalised base URL. Every operation
/// reports failure in its result and never throws. A client with an empty base URL answers at once without a
/// request. The client may be destroyed while its operations run: they keep their own copy of the address.
class ReelmondeServerClient
{
public:
    explicit ReelmondeServerClient(const QString &baseUrl);

    /// The one address normalisation of the media-server records.
    static QString normalizeBaseUrl(const QString &url) { return ReelmondeMediaServerRow::normalizeBaseUrl(url); }

    const QString &baseUrl() const { return _baseUrl; }
    /// baseUrl + "/api/v1".
    QString apiBase() const;

    /// GET /health: ok only for status 200 with "success" true.
    QCoro::Task<ReelmondeServerHealth> fetchHealthInfo(std::chrono::milliseconds timeout) const;
    /// GET /auth/session with the bearer token.
    QCoro::Task<ReelmondeServerSession> checkSession(QString token) const;
    /// POST /search: the titles trimmed, blanks and repeats ignoring case dropped.
    QCoro::Task<ReelmondeServerLookup> search(QString contentType, QStringList titles, QString token,
                                              QString year) const;
    /// POST /media-by-entry.
    QCoro::Task<ReelmondeServerLookup> mediaByEntry(QString contentType, qint64 entryId, QString token) const;
    /// GET /media/metadata with "path" and "token" in the query and neither the user agent nor any other header
    /// of the client: the answer's "metadata" object for status 200 with "success" true, else none. An empty
    /// path or token gives none without a request.
    QCoro::Task<std::optional<QJsonObject>> fetchMediaMetadata(QString path, QString token) const;

private:
    struct Answer
    {
        bool answered = false;
        int status = 0;
        /// The body when it is a JSON object.
        std::optional<QJsonObject> body;
        /// Why no answer arrived.
        QString failure;
    };

    struct Request
    {
        QByteArray method = "GET";
        QString url;
        std::optional<QByteArray> body;
        QString token;
        std::chrono::milliseconds timeout {0};
        bool sendsUserAgent = true;
    };

    /// Callers build the request as a named local: GCC 12 destroys temporaries inside a co_await operand twice.
    static QCoro::Task<Answer> send(Request request);
    static ReelmondeServerLookup lookupResult(const Answer &answer, const QString &fallbackError);

    QString _baseUrl;
};
