/*
 * Deletes an entry's rows from a SQLite file on a worker thread while the calling coroutine waits.
 * The work is one chain of checks: folder, write permission, opening, table, layout, then the
 * deletion. The first step that fails logs its reason and ends the chain with false, so nothing is
 * deleted from a table of unexpected shape.
 */
#include "core/local_media_cache_store.h"

#include "core/app_state.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDb, "reelmonde.db")

namespace {

// The SQL texts below spell this name out again, so they must change together.
const QString tableName = u"local_media_cache"_s;

// Whether the table has exactly the columns this store writes.
bool hasOwnLayout(QSqlDatabase &database)
{
    QSqlQuery columns(database);
    if (!columns.exec(u"PRAGMA table_info(local_media_cache)"_s))
        return false;
    // Each column becomes name:type:notnull:pk, where pk is its 1-based place in the primary key.
    // The list comparison also fixes the column order and rejects extra columns.
    QStringList names;
    while (columns.next())
        names.append(columns.value(u"name"_s).toString() + u':' + columns.value(u"type"_s).toString().toUpper() + u':'
                     + columns.value(u"notnull"_s).toString() + u':' + columns.value(u"pk"_s).toString());
    return names == QStringList {u"entry_id:INTEGER:1:1"_s, u"media_key:TEXT:1:2"_s};
}

bool deleteRows(const QString &filePath, qint64 entryId)
{
    // A connection per call, on the worker thread that uses it; its name is unique in the process.
    static QAtomicInteger<quint64> connections = 0;
    const QString connection = u"reelmonde_local_media_cache_%1"_s.arg(++connections);
    // Stays false on every branch that stops before the deletion.
    bool done = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        database.setDatabaseName(filePath);
        const auto fail = [&](const QString &what, const QSqlError &error) {
            qCWarning(lcDb).noquote() << u"The local media cache could not %1: %2"_s.arg(what, error.text());
        };
        // SQLite creates a missing file but not its folder, so the folder comes first. A file that
        // does not exist yet skips the permission test and is created by open().
        const QFileInfo file(filePath);
        if (!QDir().mkpath(file.absolutePath())) {
            qCWarning(lcDb) << "The local media cache's folder could not be made";
        } else if (file.exists() && !file.permissions().testFlag(QFileDevice::WriteOwner)) {
            // Marked read-only: left alone even where the account could write it anyway.
            qCWarning(lcDb) << "The local media cache is read-only; the file is left as it is";
        } else if (!database.open()) {
            fail(u"be opened"_s, database.lastError());
        } else {
            // A missing table is created before the layout check, so new and old tables both pass
            // through it.
            QSqlQuery query(database);
            if (!database.tables().contains(tableName)
                && !query.exec(u"CREATE TABLE local_media_cache (entry_id INTEGER NOT NULL, media_key TEXT NOT NULL, "
                               "PRIMARY KEY (entry_id, media_key))"_s)) {
                fail(u"create its table"_s, query.lastError());
            } else if (!hasOwnLayout(database)) {
                qCWarning(lcDb) << "The local media cache's table has another layout; the file is left as it is";
            } else if (!query.prepare(u"DELETE FROM local_media_cache WHERE entry_id = ?"_s)) {
                fail(u"prepare its deletion"_s, query.lastError());
            } else {
                query.addBindValue(entryId);
                // An entry without rows also gives true, since the statement succeeds with nothing
                // to delete.
                done = query.exec();
                if (!done)
                    fail(u"delete the entry's rows"_s, query.lastError());
            }
            database.close();
        }
    }
    // Qt requires that no database or query object still uses a connection when it is removed; the
    // inner block has destroyed them by now.
    QSqlDatabase::removeDatabase(connection);
    return done;
}

} // namespace

LocalMediaCacheStore::LocalMediaCacheStore()
    : LocalMediaCacheStore(QDir(AppState::instance().config().resolvedDataDir()).filePath(fileName.toString()))
{
}

LocalMediaCacheStore::LocalMediaCacheStore(QString filePath)
    : _filePath(std::move(filePath))
{
}

QCoro::Task<bool> LocalMediaCacheStore::deleteForEntry(qint64 entryId) const
{
    // The path and id are copied into the task, and nothing after the wait reads a member, so the
    // worker does not depend on this object.
    QFuture<bool> work = QtConcurrent::run(deleteRows, _filePath, entryId);
    const bool done = co_await work;
    co_return done;
}
