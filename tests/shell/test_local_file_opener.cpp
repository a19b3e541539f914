/*
 * Opens paths through the desktop opener with its launch function replaced, so that no program
 * starts and the test sees which URLs would reach the system. One table pairs paths with the
 * expected answer, and a last test lets the system refuse.
 */
#include "shell/desktop_local_file_opener.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The platform's file opener hands the system only the file URL of an existing regular file.
class TestLocalFileOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnlyExistingFilesByTheirFileUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("launched");
        // The temporary folder is made later, in the test itself, so @dir stands for its path
        // until then.
        QTest::newRow("existing file") << u"@dir/film.mkv"_s << true;
        QTest::newRow("missing file") << u"@dir/missing.mkv"_s << false;
        QTest::newRow("folder") << u"@dir"_s << false;
        QTest::newRow("relative path") << u"film.mkv"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void opensOnlyExistingFilesByTheirFileUrl()
    {
        QFETCH(QString, path);
        QFETCH(bool, launched);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"film.mkv"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The working folder holds a file of the relative name too: only absolute paths count.
        const auto restore = qScopeGuard([previous = QDir::currentPath()] { QDir::setCurrent(previous); });
        // The guard above is declared after the folder, so it runs first at the end and the
        // working folder is left before it is deleted, also when a check fails early.
        QVERIFY(QDir::setCurrent(dir.path()));
        DesktopLocalFileOpener opener;
        QList<QUrl> handed;
        opener.launch = [&handed](const QUrl &url) {
            handed.append(url);
            return true;
        };
        // The relative row has no @dir and stays film.mkv.
        path.replace(u"@dir"_s, dir.path());
        QCOMPARE(awaitTask(opener.open(path)), launched);
        const QList<QUrl> expected
            = launched ? QList<QUrl> {QUrl::fromLocalFile(dir.filePath(u"film.mkv"_s))} : QList<QUrl>();
        // Comparing the whole list also catches a file that is launched twice or a refused path
        // that is launched anyway.
        QCOMPARE(handed, expected);
    }

    void aRefusingSystemAnswersFalse()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"film.mkv"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DesktopLocalFileOpener opener;
        // The file exists, so the false answer can come from the launch alone.
        opener.launch = [](const QUrl &) { return false; };
        QVERIFY(!awaitTask(opener.open(file.fileName())));
    }
};

REELMONDE_GUILESS_TEST_CASE(TestLocalFileOpener)
#include "test_local_file_opener.moc"
