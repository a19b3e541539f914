#pragma once

#include "api/media/reelmonde_server_client.h"
#include "model/media/reelmonde_media_server_row.h"
#include "model/media/reelmonde_server_verify_failure.h"

#include <QHash>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

/// The outcome of establishing access to a server: a token exactly when ok, a failure exactly when not.
struct ReelmondeServerConnectResult
{
    /// The name the answering server reported, else the row's; empty when no address answered.
    QString displayName;
    std::optional<ReelmondeServerVerifyFailure> failure;
    bool ok = false;
    std::optional<QString> token;
};

/// Whether this computer holds a token the server accepts now.
struct ReelmondeServerStatus
{
    bool active = false;
    /// As in ReelmondeServerConnectResult.
    QString displayName;
    std::optional<ReelmondeServerVerifyFailure> failure;
};

/// The process-wide list of the member's media servers and their access tokens. A token is confirmed with
/// its server before each use and replaced when the server refuses it. Tokens live in memory and, while the
/// sign-in is kept, in the secure store under "reelmonde_nas_token_" + the storage key of the row's cache
/// key; the cache keys written are listed, with their member, in the preference store, so that sign-out and
/// a sign-in by another member remove every one of them. Interface thread only.
class ReelmondeServerRegistry
{
public:
    static const QList<ReelmondeMediaServerRow> &servers();
    /// Replaces the list whole (the status section loads it itself).
    static void setServers(const QList<ReelmondeMediaServerRow> &rows);
    /// The rows with a server id and an address, in list order.
    static QList<ReelmondeMediaServerRow> enabledServers();
    static bool hasAnyActive();
    /// The memory copy of a row's token, empty when none is held.
    static QString heldToken(const QString &cacheKey);

    /// The address that answers now, or none.
    static QCoro::Task<std::optional<QString>> resolveBaseUrl(ReelmondeMediaServerRow row, bool forceRefresh = false);
    /// A client on the address that answers now, or none.
    static QCoro::Task<std::optional<ReelmondeServerClient>> clientFor(ReelmondeMediaServerRow row,
                                                                       bool forceRefresh = false);
    /// A token the server accepted just now: the stored one, else a new one from the site. None when the
    /// row is not enabled, no address answers or the site issues none.
    static QCoro::Task<std::optional<QString>> tokenFor(ReelmondeMediaServerRow row);
    static QCoro::Task<ReelmondeServerConnectResult> connect(ReelmondeMediaServerRow row);
    /// Checks the stored token only; never asks the site for one. A refused token is forgotten.
    static QCoro::Task<ReelmondeServerStatus> checkSessionActive(ReelmondeMediaServerRow row);
    /// Forgets the row's token in memory and in the secure store, and its remembered address.
    static QCoro::Task<> invalidateToken(ReelmondeMediaServerRow row);
    static QCoro::Task<> disconnect(ReelmondeMediaServerRow row);
    /// Sign-out: forgets every token the registry wrote (listed servers or not), every remembered address
    /// and the list itself.
    static QCoro::Task<> disconnectAll();

    /// Replaces the rows with the site's list and forgets the remembered addresses; false, with the rows
    /// kept, when the site does not answer "success" true or lists a value of the wrong type.
    static QCoro::Task<bool> refreshFromWordPress();
    /// Drops the tokens of a member other than the signed-in one, then refreshFromWordPress; never fails.
    static QCoro::Task<> loadIntoGlobal();
    /// The site's "servers" as rows; none for a value of the wrong type.
    static std::optional<QList<ReelmondeMediaServerRow>> rowsFromSiteAnswer(const QVariantMap &answer);
    /// Forgets rows, tokens held in memory and remembered addresses; for tests.
    static void clear();

private:
    static QCoro::Task<std::optional<QString>> storedToken(ReelmondeMediaServerRow row);
    static QCoro::Task<> keepToken(ReelmondeMediaServerRow row, QString token);
    static QCoro::Task<> forgetTokensOfOtherMembers();
    static QCoro::Task<> removeStoredEntry(QString cacheKey);
    static ReelmondeServerConnectResult connectFailure(QString displayName, ReelmondeServerVerifyFailure failure);

    static QList<ReelmondeMediaServerRow> _servers;
    static QHash<QString, QString> _tokensByRowKey;
};
