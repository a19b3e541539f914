#pragma once

#include <QLoggingCategory>
#include <QString>

#include <QCoroTask>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

/// The member's media rows cached per entry, in the SQLite file "reelmonde_local_media_cache.db" of the data
/// directory, table "local_media_cache" (entry_id INTEGER NOT NULL, media_key TEXT NOT NULL, primary key of
/// both), created on first open. Each operation runs on a worker thread with a connection of its own and
/// answers false, with the reason in the "reelmonde.db" log, on any failure; a file whose table has another
/// layout is never changed.
class LocalMediaCacheStore
{
public:
    static constexpr QStringView fileName = u"reelmonde_local_media_cache.db";

    /// The file of the current application state's data directory.
    LocalMediaCacheStore();
    explicit LocalMediaCacheStore(QString filePath);

    const QString &filePath() const { return _filePath; }

    /// Deletes every row of the entry.
    QCoro::Task<bool> deleteForEntry(qint64 entryId) const;

private:
    QString _filePath;
};
