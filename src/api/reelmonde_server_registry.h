#pragma once

#include "model/reelmonde_media_server_row.h"

#include <QHash>

#include <QCoroTask>

/// The process-wide list of the member's media servers and their access tokens (memory and secure store,
/// under "reelmonde_nas_token_" + the storage key of the row's cache key). Interface thread only.
class ReelmondeServerRegistry
{
public:
    static const QList<ReelmondeMediaServerRow> &servers();
    static void setServers(const QList<ReelmondeMediaServerRow> &rows);
    /// The memory copy of a row's token, empty when none is held.
    static QString heldToken(const QString &cacheKey);
    static void holdToken(const QString &cacheKey, const QString &token);

    /// Replaces the rows with the site's list; false, with the rows kept, when the site does not answer
    /// "success" true (also without a request when signed out).
    static QCoro::Task<bool> refreshFromWordPress();
    /// refreshFromWordPress without a result; never fails.
    static QCoro::Task<> loadIntoGlobal();
    /// Forgets the token of a row in memory and in the secure store.
    static QCoro::Task<> disconnect(ReelmondeMediaServerRow row);
    /// Sign-out: forgets the tokens of every enabled row, then every token held in memory. Rows stay.
    static QCoro::Task<> disconnectAll();
    /// Forgets rows and tokens held in memory; for tests.
    static void clear();

private:
    static QList<ReelmondeMediaServerRow> _servers;
    static QHash<QString, QString> _tokensByRowKey;
};
