/*
 * Checks which links the app hands to the desktop, how the desktop's answers are passed on, and
 * that the recording double obeys the same rule as the real opener. The link table runs through
 * the static check, through a real opener whose two desktop hooks are replaced by counters, and
 * through the double. The handler query itself runs as a real process, with a fake xdg-mime placed
 * on PATH. PATH belongs to the whole process, so it is saved before each test and put back
 * afterwards.
 */
#include "doubles/recording_url_opener.h"
#include "shell/desktop_url_opener.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace Qt::StringLiterals;
namespace {

using Kind = RecordingUrlOpener::Call::Kind;
using Mode = UrlOpener::Mode;

// A desktop whose handler query and launcher only count what reaches them.
struct CountingDesktop
{
    DesktopUrlOpener opener;
    QStringList queriedSchemes;
    QList<QPair<QUrl, Mode>> launched;

    CountingDesktop()
    {
        // Both hooks capture this, so the object must stay where it was built: the hooks of a copy
        // would still write to the original.
        opener.hasHandler = [this](QString scheme) {
            queriedSchemes.append(scheme);
            // The coroutine is a static function and not the lambda itself, so its frame depends
            // on no captures.
            return answer();
        };
        opener.launch = [this](const QUrl &url, Mode mode) {
            launched.append({url, mode});
            return true;
        };
    }
    static QCoro::Task<bool> answer() { co_return true; }
};

// Puts an "xdg-mime" on PATH that names a handler only for the schemes in `handled`.
void installFakeXdgMime(const QTemporaryDir &dir, const QStringList &handled)
{
    QFile script(dir.filePath(u"xdg-mime"_s));
    // A failed check here leaves only this helper; the calling test goes on and fails at its own
    // comparison.
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script accepts only "query default" and exits with 2 for anything else. For a known
    // scheme it prints a handler name. For an unknown one it prints nothing and still exits with
    // 0, so the empty output is what tells that there is no handler.
    QByteArray body = "#!/bin/sh\n[ \"$1 $2\" = \"query default\" ] || exit 2\ncase \"$3\" in\n";
    for (const QString &scheme : handled)
        body += "  x-scheme-handler/" + scheme.toUtf8() + ") echo handler.desktop ;;\n";
    body += "esac\nexit 0\n";
    script.write(body);
    // Closed before it is run, so that the whole text has reached the file.
    script.close();
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

class TestUrlOpener : public QObject
{
    Q_OBJECT

private:
    QByteArray _path;

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        _path = qgetenv("PATH");
    }
    void cleanup() { qputenv("PATH", _path); }

    void schemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");

        QTest::newRow("web page") << u"https://reelmonde.com/privacy-policy/"_s << true;
        QTest::newRow("plain web page") << u"http://127.0.0.1:8080/"_s << true;
        // QUrl lower-cases the scheme while parsing, so HTTPS counts as https.
        QTest::newRow("upper-case scheme") << u"HTTPS://reelmonde.com"_s << true;
        QTest::newRow("e-mail") << u"mailto:support@reelmonde.com?subject=Reelmonde%20contact"_s << true;
        QTest::newRow("WhatsApp app") << u"whatsapp://send?phone=%2B34600123456"_s << true;
        QTest::newRow("Telegram app") << u"tg://resolve?domain=reelmonde"_s << true;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("file share") << u"smb://server/share"_s << false;
        QTest::newRow("other app") << u"steam://run/10"_s << false;
        // Three slashes leave the host empty, and a web link without a host is refused although
        // its scheme is fine.
        QTest::newRow("web without host") << u"https:///privacy-policy/"_s << false;
        QTest::newRow("relative") << u"/privacy-policy/"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void schemes()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(UrlOpener::isOpenable(QUrl(url)), openable);

        // This desktop says yes to everything, so a refusal can only come from the opener's own
        // check.
        CountingDesktop desktop;
        QCOMPARE(awaitTask(desktop.opener.canOpen(QUrl(url))), openable);
        QCOMPARE(awaitTask(desktop.opener.open(QUrl(url), Mode::ExternalApplication)), openable);
        // One query for the two calls above: canOpen asks for a handler and open launches without
        // asking. A refused link reaches neither hook.
        QCOMPARE(desktop.queriedSchemes.size(), openable ? 1 : 0);
        QCOMPARE(desktop.launched.size(), openable ? 1 : 0);
        if (openable)
            QCOMPARE(desktop.launched.constFirst(), qMakePair(QUrl(url), Mode::ExternalApplication));

        RecordingUrlOpener recording;
        // The list also names schemes that the rule forbids, such as file and javascript. The
        // double must refuse them all the same, so its settings cannot widen the rule.
        recording.openableSchemes = {u"http"_s, u"https"_s,      u"mailto"_s, u"whatsapp"_s, u"tg"_s,
                                     u"file"_s, u"javascript"_s, u"smb"_s,    u"steam"_s};
        QCOMPARE(awaitTask(recording.canOpen(QUrl(url))), openable);
        QCOMPARE(awaitTask(recording.open(QUrl(url), Mode::Default)), openable);
    }

    void launcherAnswerIsPassedOn()
    {
        CountingDesktop desktop;
        // Only the launcher is replaced. The link itself is allowed, so the false must come from
        // the launcher.
        desktop.opener.launch = [](const QUrl &, Mode) { return false; };
        QVERIFY(!awaitTask(desktop.opener.open(QUrl(u"https://reelmonde.com"_s), Mode::Default)));
    }

    // With xdg-mime the answer is what it reports. Without it, web and mail links are assumed to
    // have a handler, while an app link such as whatsapp is not.
    void desktopHandlerQuery_data()
    {
        QTest::addColumn<bool>("xdgMimeInstalled");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("expected");

        QTest::newRow("registered app") << true << u"whatsapp"_s << true;
        QTest::newRow("app without handler") << true << u"tg"_s << false;
        QTest::newRow("browser registered") << true << u"https"_s << true;
        QTest::newRow("no mail client") << true << u"mailto"_s << false;
        QTest::newRow("no query tool, web link") << false << u"https"_s << true;
        QTest::newRow("no query tool, mail link") << false << u"mailto"_s << true;
        QTest::newRow("no query tool, app link") << false << u"whatsapp"_s << false;
    }
    void desktopHandlerQuery()
    {
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
        QSKIP("The handler query runs xdg-mime only on Linux desktops");
#endif
        QFETCH(bool, xdgMimeInstalled);
        QFETCH(QString, scheme);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (xdgMimeInstalled)
            installFakeXdgMime(dir, {u"whatsapp"_s, u"https"_s});
        // PATH now holds this folder alone, so an installed xdg-mime cannot be found. The fake
        // still runs, because it names /bin/sh in full and uses only commands that shells commonly
        // have built in.
        qputenv("PATH", dir.path().toUtf8());
        QCOMPARE(awaitTask(DesktopUrlOpener::queryDesktopHandler(scheme)), expected);
    }

    void recordingAnswersFromItsLists()
    {
        RecordingUrlOpener opener;
        opener.openableSchemes = {u"https"_s};
        // A listed URL allows just that address, while a listed scheme allows its links in
        // general. So tg with domain=other is refused two lines below.
        opener.openableUrls = {QUrl(u"tg://resolve?domain=reelmonde"_s)};
        QVERIFY(awaitTask(opener.canOpen(QUrl(u"https://t.me/reelmonde"_s))));
        QVERIFY(awaitTask(opener.canOpen(QUrl(u"tg://resolve?domain=reelmonde"_s))));
        QVERIFY(!awaitTask(opener.canOpen(QUrl(u"tg://resolve?domain=other"_s))));
        opener.openSucceeds = false;
        QVERIFY(!awaitTask(opener.open(QUrl(u"https://t.me/reelmonde"_s), Mode::ExternalApplication)));
        // Refused queries and failed opens are recorded too, in the order of the calls.
        const QList<RecordingUrlOpener::Call> expected {
            {Kind::CanOpen, QUrl(u"https://t.me/reelmonde"_s)},
            {Kind::CanOpen, QUrl(u"tg://resolve?domain=reelmonde"_s)},
            {Kind::CanOpen, QUrl(u"tg://resolve?domain=other"_s)},
            {Kind::Open, QUrl(u"https://t.me/reelmonde"_s), Mode::ExternalApplication},
        };
        QCOMPARE(opener.calls, expected);
        // Lists what was asked to be opened, whether or not the opening succeeded.
        QCOMPARE(opener.openedUrls(), QList<QUrl> {QUrl(u"https://t.me/reelmonde"_s)});
    }

    void recordingThrowsWhenTold_data()
    {
        QTest::addColumn<bool>("onCanOpen");
        QTest::newRow("can-open query") << true;
        QTest::newRow("open") << false;
    }
    void recordingThrowsWhenTold()
    {
        // Picks the operation that is told to throw. The other one is called at the end to show
        // that it still works.
        QFETCH(bool, onCanOpen);
        RecordingUrlOpener opener;
        opener.openableSchemes = {u"whatsapp"_s};
        (onCanOpen ? opener.canOpenThrowsFor : opener.openThrowsFor) = {u"whatsapp"_s};
        const QUrl url(u"whatsapp://send?phone=%2B34600123456"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 awaitTask(onCanOpen ? opener.canOpen(url) : opener.open(url, Mode::Default)));
        // The call that threw is recorded as well.
        QCOMPARE(opener.calls.size(), 1);
        QVERIFY(awaitTask(onCanOpen ? opener.open(url, Mode::Default) : opener.canOpen(url)));
    }

    void recordingAnswersLateWhenTold()
    {
        RecordingUrlOpener opener;
        opener.openableSchemes = {u"mailto"_s};
        opener.delay = std::chrono::milliseconds(20);
        std::optional<bool> answer;
        QCoro::connect(opener.canOpen(QUrl(u"mailto:support@reelmonde.com"_s)), this,
                       [&answer](bool value) { answer = value; });
        // Right after the call there must be no answer yet; it comes through the event loop once
        // the delay is over, so the next line polls for it.
        QVERIFY(!answer);
        QTRY_COMPARE(answer, std::optional<bool>(true));
    }
};

REELMONDE_GUILESS_TEST_CASE(TestUrlOpener)
#include "test_url_opener.moc"
