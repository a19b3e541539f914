/*
 * Exercises deletion from the local media cache against real SQLite files, one fresh temporary
 * directory per test run. A test that needs an existing file builds it through a connection of its
 * own, lets the store delete the rows of one entry, and then inspects the file from outside: by
 * SQL where the deletion should work, by digest where the store should refuse. Warnings are armed
 * to fail a test before its body runs, so a refusal has to announce the warning it expects
 * beforehand.
 */
#include "core/local_media_cache_store.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs statements on the file through a connection of the test's own; the rows they select, as "id:key".
QStringList runSql(const QString &path, const QStringList &statements)
{
    // Stays empty when the statements succeed and select nothing, which is how the callers tell
    // that a setup of CREATE and INSERT went through.
    QStringList rows;
    {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase(); Qt warns when a connection is removed while handles to it still exist.
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"test"_s);
        database.setDatabaseName(path);
        // Failures come back as a row too, so the caller's comparison fails and prints the reason.
        if (!database.open())
            return {u"cannot open"_s};
        QSqlQuery query(database);
        for (const QString &statement : statements) {
            if (!query.exec(statement))
                return {u"failed: "_s + statement};
            while (query.next())
                rows.append(query.value(0).toString() + u':' + query.value(1).toString());
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(u"test"_s);
    return rows;
}

// An unreadable file gives an empty array, which no real digest can equal: SHA-256 yields 32 bytes
// even for an empty file.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The key spans both columns, so one media key may stand under several entries, as 'a' does for
// 101 and 102 below.
const QString ownTable = u"CREATE TABLE local_media_cache (entry_id INTEGER NOT NULL, media_key TEXT NOT NULL, "
                         "PRIMARY KEY (entry_id, media_key))"_s;

} // namespace

class TestLocalMediaCacheStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        // emplace() destroys the previous directory, and its files with it, before making the new
        // one.
        QVERIFY(_dir.emplace().isValid());
    }

    void missingFileIsCreatedWithItsTable()
    {
        // The data subdirectory does not exist yet either, so the store has to create the path as
        // well as the file.
        const QString path = _dir->filePath(u"data/reelmonde_local_media_cache.db"_s);
        const LocalMediaCacheStore store(path);
        QVERIFY(awaitTask(store.deleteForEntry(101)));
        QVERIFY(QFile::exists(path));
        QCOMPARE(runSql(path, {u"SELECT name, type FROM pragma_table_info('local_media_cache')"_s}),
                 QStringList({u"entry_id:INTEGER"_s, u"media_key:TEXT"_s}));
    }

    void rowsOfOtherEntriesSurvive()
    {
        const QString path = _dir->filePath(u"cache.db"_s);
        // The key is bound, never spliced into the statement: a quote in it cannot widen the deletion.
        QCOMPARE(runSql(path,
                        {ownTable,
                         u"INSERT INTO local_media_cache VALUES (101, 'a'), (101, 'b'), (102, 'a'), "
                         "(1010, 'x'), (10, 'y')"_s}),
                 QStringList());
        QVERIFY(awaitTask(LocalMediaCacheStore(path).deleteForEntry(101)));
        // 10 and 1010 share digits with 101 and would expose a comparison by text or prefix.
        // Numeric order puts 102 before 1010; as text it would be the other way round.
        QCOMPARE(runSql(path, {u"SELECT entry_id, media_key FROM local_media_cache ORDER BY entry_id"_s}),
                 QStringList({u"10:y"_s, u"102:a"_s, u"1010:x"_s}));
        // Deleting an entry without rows is no failure.
        QVERIFY(awaitTask(LocalMediaCacheStore(path).deleteForEntry(555)));
    }

    void refusedFilesStayUnchanged_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<bool>("readOnly");
        // Read only for rows whose setup is empty; the others build their file by SQL.
        QTest::addColumn<QByteArray>("rawContent");
        QTest::newRow("read-only file") << QStringList {ownTable, u"INSERT INTO local_media_cache VALUES (101, 'a')"_s}
                                        << true << QByteArray();
        QTest::newRow("table of another layout")
            << QStringList {u"CREATE TABLE local_media_cache (entry_id TEXT, path TEXT, size INTEGER)"_s,
                            u"INSERT INTO local_media_cache VALUES ('101', '/a', 1)"_s}
            << false << QByteArray();
        // The column names and types are right here and just the primary key is absent, which is
        // enough for a refusal.
        QTest::newRow("table without its key")
            << QStringList {u"CREATE TABLE local_media_cache (entry_id INTEGER, media_key TEXT)"_s,
                            u"INSERT INTO local_media_cache VALUES (101, 'a')"_s}
            << false << QByteArray();
        QTest::newRow("not a database") << QStringList() << false << QByteArray("plain text, not SQLite\n");
    }
    void refusedFilesStayUnchanged()
    {
        QFETCH(QStringList, setup);
        QFETCH(bool, readOnly);
        QFETCH(QByteArray, rawContent);
        const QString path = _dir->filePath(u"cache.db"_s);
        if (setup.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(rawContent);
        } else {
            QCOMPARE(runSql(path, setup), QStringList());
        }
        // Comes after the setup, which still had to write to the file.
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QByteArray before = digestOf(path);
        QVERIFY(!before.isEmpty());
        // Has to be registered before the call that warns. It also makes the test fail if no such
        // warning arrives, so a silent refusal does not pass.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"local media cache"_s));
        QVERIFY(!awaitTask(LocalMediaCacheStore(path).deleteForEntry(101)));
        // Equal digests show that the refusal left every byte alone, where a look at the rows
        // would miss a changed header or an added table.
        QCOMPARE(digestOf(path), before);
    }

private:
    std::optional<QTemporaryDir> _dir;
};

REELMONDE_GUILESS_TEST_CASE(TestLocalMediaCacheStore)
#include "test_local_media_cache_store.moc"
