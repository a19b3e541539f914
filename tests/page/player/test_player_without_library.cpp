#include "player/mpv_library.h"
#include "player_page_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

using namespace Qt::StringLiterals;

// The player page on a machine whose video library cannot be opened: the page's open error instead of a
// crash or a scrim for ever, and the back action still leaves without saving a point.
class TestPlayerWithoutLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Before any player of this process opens the library.
    void initTestCase() { MpvLibrary::setFileName(u"/nonexistent/libmpv.so.2"_s); }
    void init() { failOnUnexpectedWarnings(); }

    void theOpenErrorShowsAndTheBackActionLeaves_data()
    {
        QTest::addColumn<int>("entryId");
        QTest::newRow("an entry, after its resume look-up") << 42;
        QTest::newRow("a file without entry") << 0;
    }
    void theOpenErrorShowsAndTheBackActionLeaves()
    {
        QFETCH(int, entryId);
        PlayerPageFixture page;
        QVERIFY(page.start());
        LibraryAportePlayerController &controller = page.make(entryId);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^libmpv could not be loaded: .+"_s));
        controller.start();
        QVERIFY(controller.player());
        QVERIFY(!controller.player()->isValid());
        QTRY_VERIFY_WITH_TIMEOUT(controller.openFailed(), 5000);
        QVERIFY(!controller.waitingForResume());
        QCOMPARE(page.kit.snackBar()->message(), S::current()->libraryVideoOpenError());
        QSignalSpy left(&controller, &LibraryAportePlayerController::leaveRequested);
        controller.goBack();
        QTRY_COMPARE(left.size(), 1);
        QCOMPARE(page.saveCount(), 0);
        QCOMPARE(MpvLibrary::functions(), nullptr);
        QVERIFY(!MpvLibrary::loadError().isEmpty());
    }

    // Every command of a player without its library is ignored, and a seek is answered as refused.
    void aPlayerWithoutItsLibraryIgnoresCommands()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^libmpv could not be loaded: .+"_s));
        MpvPlayer player(MpvPlayer::Output::Headless);
        QVERIFY(!player.isValid());
        QSignalSpy answered(&player, &MpvPlayer::seekFinished);
        player.open(u"/tmp/none.mkv"_s, false);
        player.play();
        player.setVolume(50);
        QVERIFY(!player.setMpvProperty(u"pause"_s, u"yes"_s));
        QVERIFY(!player.mpvProperty(u"pause"_s).isValid());
        player.seek(3);
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.first().first(), QVariant(false));
    }
};

REELMONDE_TEST_CASE(TestPlayerWithoutLibrary)
#include "test_player_without_library.moc"
