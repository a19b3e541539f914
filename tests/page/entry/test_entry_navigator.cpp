#include "entry_page_fixture.h"
#include "support/test_case.h"

#include "core/api_error_messages.h"
#include "page/entry/hero/library_entry_hero_banner_model.h"
#include "support/fail_on_warnings.h"
#include "widget/kit/library_logging.h"
#include "widget/kit/share/share_link_sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QLoggingCategory>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Configure = std::function<void(LibraryEntryNavigatorController &)>;

} // namespace

Q_DECLARE_METATYPE(Configure)
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

Configure listOf(int firstId, int count, int index)
{
    return [=](LibraryEntryNavigatorController &c) {
        c.setEntry(QVariant::fromValue(EntryPageFixture::card(firstId + index)));
        c.setSiblingEntries(EntryPageFixture::cards(firstId, count));
        c.setSiblingIndex(index);
    };
}

Configure blockOf(int page, int firstId, int count, int index)
{
    return [=](LibraryEntryNavigatorController &c) {
        c.setLibraryPage(page);
        c.setIndexInPage(index);
        c.setPageEntries(EntryPageFixture::cards(firstId, count));
        c.setQuery({{u"genero"_s, u"drama"_s}});
    };
}

Configure idOnly(int id)
{
    return [=](LibraryEntryNavigatorController &c) { c.setEntryId(id); };
}

// The debug lines of one category, captured while the test runs.
QStringList capturedLines;
void captureLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QByteArrayView(context.category) == "reelmonde.library")
        capturedLines.append(message);
}

} // namespace

class TestEntryNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    void init() { failOnUnexpectedWarnings(); }

    // The opener decides the mode once; the counter, the page chip and the moves follow from it.
    void modesCountersAndMoves_data()
    {
        QTest::addColumn<Configure>("configure");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("canPrev");
        QTest::addColumn<bool>("canNext");
        QTest::addColumn<int>("currentId");

        QTest::newRow("library list at 130 of 150")
            << listOf(1, 150, 130) << u"list"_s << u"131 / 150"_s << true << true << 131;
        QTest::newRow("last list entry") << listOf(1, 150, 149) << u"list"_s << u"150 / 150"_s << true << false << 150;
        QTest::newRow("list index beyond the list is clamped")
            << listOf(1, 3, 9) << u"list"_s << u"3 / 3"_s << true << false << 3;
        QTest::newRow("route without extra") << idOnly(12) << u"single"_s << QString() << false << false << 12;
        QTest::newRow("list wins over a block") << Configure([](LibraryEntryNavigatorController &c) {
            blockOf(2, 500, 64, 3)(c);
            listOf(1, 5, 2)(c);
        }) << u"list"_s << u"3 / 5"_s << true << true
                                                << 3;
    }
    void modesCountersAndMoves()
    {
        QFETCH(Configure, configure);
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(configure);
        QFETCH(QString, mode);
        QCOMPARE(c->pager()->modeName(), mode);
        QTEST(c->counterText(), "counter");
        QTEST(c->pager()->canPrev(), "canPrev");
        QTEST(c->pager()->canNext(), "canNext");
        QTEST(c->currentEntryId(), "currentId");
        QCOMPARE(c->pageChipText(), QString());
        QVERIFY(f.settled());
        // Moving where nothing is changes nothing and asks for no block.
        const int before = c->currentEntryId();
        if (!c->pager()->canNext()) {
            c->pager()->goNext();
            QCOMPARE(c->currentEntryId(), before);
        }
        QCOMPARE(f.count(u"/library"_s), 0);
    }

    void listModeStepsWithoutAskingForMore()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(listOf(1, 150, 148));
        QSignalSpy current(c, &LibraryEntryNavigatorController::currentChanged);
        c->pager()->goNext();
        QCOMPARE(c->counterText(), u"150 / 150"_s);
        QVERIFY(!current.isEmpty());
        c->pager()->goNext();
        QCOMPARE(c->counterText(), u"150 / 150"_s);
        c->pager()->settleListPage(10);
        QCOMPARE(c->counterText(), u"11 / 150"_s);
        QCOMPARE(f.count(u"/library"_s), 0);
    }

    // Result-block mode refreshes its block, then asks for the neighbouring blocks at both ends.
    void blockModeAsksForTheNeighbouringBlocks()
    {
        EntryPageFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/library"), [](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            return EntryPageFixture::block(page * 100, 64);
        });
        LibraryEntryNavigatorController *c = f.open(blockOf(1, 100, 64, 63));
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(f.requests(u"/library").constLast().rawQuery, "page=1&per_page=64&genero=drama");
        QCOMPARE(c->currentEntryId(), 163);
        QVERIFY(c->pager()->canNext());
        QCOMPARE(c->pageChipText(), QString());

        c->pager()->goNext();
        QVERIFY(c->pager()->loadingPage());
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(f.requests(u"/library").constLast().queryValue(u"page"_s), u"2"_s);
        QCOMPARE(c->pager()->page(), 2);
        QCOMPARE(c->currentEntryId(), 200);

        c->pager()->goPrev();
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(c->pager()->page(), 1);
        QCOMPARE(c->currentEntryId(), 163);
        QCOMPARE(f.count(u"/library"_s), 3);
    }

    void blockModeLandsOnTheLastEntryOfThePreviousBlock()
    {
        EntryPageFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/library"), [](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            return EntryPageFixture::block(page * 100, 64, 5);
        });
        LibraryEntryNavigatorController *c = f.open(blockOf(3, 300, 64, 0));
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(c->pageChipText(), u"Page 3 / 5"_s);
        c->pager()->goPrev();
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(c->pager()->page(), 2);
        QCOMPARE(c->pager()->indexInPage(), 63);
        QCOMPARE(c->currentEntryId(), 263);
        QCOMPARE(c->pageChipText(), u"Page 2 / 5"_s);
    }

    void aShortBlockHasNoNextBlock()
    {
        EntryPageFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/library"), EntryPageFixture::block(100, 63));
        LibraryEntryNavigatorController *c = f.open(blockOf(1, 100, 63, 62));
        QTRY_VERIFY(!c->pager()->loadingPage());
        QVERIFY(!c->pager()->canNext());
        c->pager()->goNext();
        QCOMPARE(f.count(u"/library"_s), 1);
        QCOMPARE(c->currentEntryId(), 162);
    }

    void aFailedBlockKeepsTheEntry()
    {
        EntryPageFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/library"), EntryPageFixture::block(100, 64));
        LibraryEntryNavigatorController *c = f.open(blockOf(1, 100, 64, 63));
        QTRY_VERIFY(!c->pager()->loadingPage());
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library"),
                         ScriptedResponse::error(500, "rest_error", "Catálogo caído"));
        c->pager()->goNext();
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(c->currentEntryId(), 163);
        QCOMPARE(c->contentState(), u"entry"_s);
        QVERIFY(c->pager()->hasPageError());
        // The next press asks again.
        c->pager()->goNext();
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(f.count(u"/library"_s), 3);
    }

    void carouselSlots_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("slots");
        QTest::addColumn<int>("slot");

        QTest::newRow("very first entry with a next one") << 1 << 64 << 0 << 2 << 0;
        QTest::newRow("very first and only entry") << 1 << 1 << 0 << 1 << 0;
        QTest::newRow("inside a block") << 1 << 64 << 5 << 3 << 1;
        QTest::newRow("last entry of a short block") << 1 << 20 << 19 << 2 << 1;
        QTest::newRow("first entry of page 2") << 2 << 64 << 0 << 3 << 1;
    }
    void carouselSlots()
    {
        QFETCH(int, page);
        QFETCH(int, blockSize);
        QFETCH(int, index);
        EntryPageFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/library"), EntryPageFixture::block(100, blockSize));
        LibraryEntryNavigatorController *c = f.open(blockOf(page, 100, blockSize, index));
        QTRY_VERIFY(!c->pager()->loadingPage());
        QTEST(c->pager()->slotCount(), "slots");
        QTEST(c->pager()->slot(), "slot");
    }

    void aSwipeOnTheCarouselMovesAndRecentres()
    {
        EntryPageFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/library"), EntryPageFixture::block(100, 64));
        LibraryEntryNavigatorController *c = f.open(blockOf(1, 100, 64, 0));
        QTRY_VERIFY(!c->pager()->loadingPage());
        QCOMPARE(c->pager()->slotCount(), 2);
        QCOMPARE(c->pager()->slot(), 0);
        c->pager()->carouselPageChanged(1);
        QCOMPARE(c->currentEntryId(), 101);
        QCOMPARE(c->pager()->slotCount(), 3);
        QCOMPARE(c->pager()->slot(), 1);
        // A settled page outside the slots, or the same slot, changes nothing.
        c->pager()->carouselPageChanged(5);
        c->pager()->carouselPageChanged(1);
        QCOMPARE(c->currentEntryId(), 101);
        c->pager()->carouselPageChanged(0);
        QCOMPARE(c->currentEntryId(), 100);
        QCOMPARE(c->pager()->slot(), 0);
    }

    // Paging A, B, A: one request of each kind per entry, and none again on the way back.
    void pagingBackAndForthAsksOncePerEntry()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(listOf(11, 2, 0));
        QCOMPARE(f.frames.size(), 1);
        QTRY_COMPARE(f.count(u"/library/11"_s), 1);
        // The secondary loads wait for the frame.
        QCOMPARE(f.count(u"/library/11/relations"_s), 0);
        f.stepFrame();
        QVERIFY(f.settled());
        c->pager()->goNext();
        f.stepFrame();
        QVERIFY(f.settled());
        c->pager()->goPrev();
        f.stepFrame();
        QVERIFY(f.settled());
        for (int id : {11, 12}) {
            const QString entry = u"/library/"_s + QString::number(id);
            QStringList kinds = f.sentFor(id);
            std::sort(kinds.begin(), kinds.end());
            QCOMPARE(
                kinds,
                QStringList({u"GET "_s + entry, u"GET "_s + entry + u"/aporte"_s, u"GET "_s + entry + u"/relations"_s,
                             u"GET "_s + entry + u"/watches?page=1&per_page=50"_s,
                             u"GET /lists?entry_id="_s + QString::number(id)}));
        }
        QCOMPARE(c->cache()->detail(11).value(u"title"_s), u"Detail 11"_s);
        QCOMPARE(c->cache()->watches(12).size(), 1);
        QCOMPARE(c->cache()->userLists(12).size(), 1);
        QCOMPARE(c->title(), u"Detail 11"_s);
    }

    void aLateReplyFillsOnlyItsEntry()
    {
        EntryPageFixture f;
        f.detail = [](const RecordedRequest &request) {
            const int id = request.path.section(u'/', -1).toInt();
            ScriptedResponse answer = EntryPageFixture::detailAnswer(EntryPageFixture::detailOf(id));
            return id == 12 ? answer.after(600ms) : answer;
        };
        LibraryEntryNavigatorController *c = f.open(listOf(11, 2, 0));
        QTRY_VERIFY(c->cache()->hasDetail(11));
        c->pager()->goNext();
        QTRY_COMPARE(f.count(u"/library/12"_s), 1);
        c->pager()->goPrev();
        QCOMPARE(c->currentEntryId(), 11);
        QTRY_VERIFY(c->cache()->hasDetail(12));
        QCOMPARE(c->cache()->detail(12).value(u"title"_s), u"Detail 12"_s);
        QCOMPARE(c->cache()->detail(11).value(u"title"_s), u"Detail 11"_s);
        QCOMPARE(c->title(), u"Detail 11"_s);
        QCOMPARE(f.count(u"/library/11"_s), 1);
    }

    void aForbiddenContributionIsNotAskedAgain()
    {
        EntryPageFixture f;
        f.aporte = [](const RecordedRequest &) {
            return ScriptedResponse::error(403, "library_aporte_forbidden", "Sin acceso");
        };
        LibraryEntryNavigatorController *c = f.open(listOf(11, 2, 0));
        f.stepFrame();
        QVERIFY(f.settled());
        QVERIFY(c->cache()->aporteForbidden(11));
        QCOMPARE(c->cache()->aporteError(11), QString());
        c->pager()->goNext();
        f.stepFrame();
        QVERIFY(f.settled());
        c->pager()->goPrev();
        f.stepFrame();
        c->refreshCurrentEntryAndReviews();
        QTRY_VERIFY(!c->refreshing());
        QCOMPARE(f.count(u"/library/11/aporte"_s), 1);
        QCOMPARE(f.count(u"/library/11"_s), 2);
    }

    // Refresh clears and reloads detail, relations and contribution; lists and watch dates stay.
    void refreshReloadsWhatItClears()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(idOnly(11));
        f.stepFrame();
        QVERIFY(f.settled());
        // The loaded contribution asks for the member's resume points, once per page.
        QTRY_COMPARE(f.count(u"/mediaplayer/progress"_s), 1);
        const QStringList before = f.sent();
        QSignalSpy version(c, &LibraryEntryNavigatorController::sheetStateChanged);
        c->refreshCurrentEntryAndReviews();
        QVERIFY(c->refreshing());
        QVERIFY(!c->cache()->hasDetail(11));
        QCOMPARE(c->detailRefreshVersion(), 1);
        QTRY_VERIFY(!c->refreshing());
        QStringList again = f.sent().mid(before.size());
        QCOMPARE(again.takeLast(), u"GET /library/11/aporte"_s);
        std::sort(again.begin(), again.end());
        QCOMPARE(again, QStringList({u"GET /library/11"_s, u"GET /library/11/relations"_s}));
        QVERIFY(c->cache()->hasDetail(11));
        QVERIFY(c->cache()->hasUserLists(11));
    }

    void refreshWithoutAnEntryFinishesAtOnce()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(idOnly(0));
        c->refreshCurrentEntryAndReviews();
        QVERIFY(!c->refreshing());
        f.stepFrame();
        letTimePass(50);
        QVERIFY(f.site.requests().isEmpty());
    }

    // An invalid id ("/library/abc", a stub of id 0) asks for nothing.
    void anInvalidIdAsksForNothing()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(idOnly(0));
        QCOMPARE(c->currentEntryId(), 0);
        QCOMPARE(c->title(), QString());
        QVERIFY(f.frames.isEmpty());
        letTimePass(50);
        QVERIFY(f.site.requests().isEmpty());
    }

    // Nor does one without media servers, whose own files would be priced by it (the walk of "My content"
    // shows that case).
    void aMemberOfNoRelatedSiteAsksForNoContribution()
    {
        EntryPageFixture f;
        f.signIn(false);
        LibraryEntryNavigatorController *c = f.open(listOf(11, 2, 0));
        f.stepFrame();
        QVERIFY(f.settled());
        c->pager()->goNext();
        f.stepFrame();
        QVERIFY(f.settled());
        QCOMPARE(f.count(u"/library/11/aporte"_s) + f.count(u"/library/12/aporte"_s), 0);
    }

    // The detail's four ways to go wrong: refusal, a stale answer (covered by the late reply above), the
    // page gone during the request, and a site that never answers.
    void aRefusedDetailStoresItsText_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("refusal") << ScriptedResponse::error(400, "rest_error", "La ficha no está disponible")
                                 << u"The submitted data is not valid"_s;
        QTest::newRow("server error") << ScriptedResponse::error(500, "rest_error", "Fatal")
                                      << u"A server error has occurred. Please try again later."_s;
        QTest::newRow("not JSON") << ScriptedResponse::raw(200, "<html>oops</html>", "text/html")
                                  << userFacingNetworkError();
    }
    void aRefusedDetailStoresItsText()
    {
        QFETCH(ScriptedResponse, answer);
        EntryPageFixture f;
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library/11"), answer);
        LibraryEntryNavigatorController *c = f.open(listOf(11, 2, 0));
        QTRY_VERIFY(!c->cache()->detailLoading(11));
        QVERIFY(!c->cache()->hasDetail(11));
        QFETCH(QString, error);
        if (!error.isEmpty())
            QCOMPARE(c->cache()->detailError(11), error);
        QVERIFY(!c->cache()->detailError(11).isEmpty());
        // Away and back asks again, and a success clears the text.
        c->pager()->goNext();
        c->pager()->goPrev();
        QTRY_VERIFY(c->cache()->hasDetail(11));
        QCOMPARE(c->cache()->detailError(11), QString());
        QCOMPARE(f.count(u"/library/11"_s), 2);
    }

    void aDetailThatNeverComesTimesOut()
    {
        EntryPageFixture f;
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library/11"), ScriptedResponse::hang());
        LibraryEntryNavigatorController *c = f.open([](LibraryEntryNavigatorController &opened) {
            opened.cache()->setDetailTimeout(1500ms);
            opened.setEntryId(11);
        });
        QVERIFY(c->currentDetailLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!c->currentDetailLoading(), 5000);
        QCOMPARE(c->cache()->detailError(11), userFacingNetworkError());
        QVERIFY(messageLooksLikeNetworkFailure(c->cache()->detailError(11)));
    }

    void thePageGoneDuringTheRequestIsHarmless()
    {
        EntryPageFixture f;
        f.detail = [](const RecordedRequest &) {
            return EntryPageFixture::detailAnswer(EntryPageFixture::detailOf(11)).after(300ms);
        };
        f.open(idOnly(11));
        QTRY_COMPARE(f.count(u"/library/11"_s), 1);
        f.controller.reset();
        f.stepFrame();
        letTimePass(500);
    }

    // Watch dates that failed are not cached as "no watches": the next visit asks again.
    void failedWatchDatesAreAskedAgain()
    {
        EntryPageFixture f;
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library/11/watches"),
                         ScriptedResponse::error(500, "rest_error", "down"));
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/lists"), ScriptedResponse::error(500, "rest_error", "down"));
        LibraryEntryNavigatorController *c = f.open(listOf(11, 2, 0));
        f.stepFrame();
        QVERIFY(f.settled());
        QVERIFY(!c->cache()->hasWatches(11));
        QVERIFY(!c->cache()->hasUserLists(11));
        c->pager()->goNext();
        f.stepFrame();
        QVERIFY(f.settled());
        c->pager()->goPrev();
        f.stepFrame();
        QVERIFY(f.settled());
        QCOMPARE(f.count(u"/library/11/watches"_s), 2);
        QCOMPARE(c->cache()->watches(11).size(), 1);
        QVERIFY(c->cache()->hasUserLists(11));
    }

    void contributionFailuresAreMappedAndAskedAgain()
    {
        EntryPageFixture f;
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library/11/aporte"),
                         ScriptedResponse::error(400, "rest_error", "Fallo en \\\\nas\\\\pelis"));
        LibraryEntryNavigatorController *c = f.open(listOf(11, 2, 0));
        f.stepFrame();
        QVERIFY(f.settled());
        QCOMPARE(c->cache()->aporteError(11), u"The submitted data is not valid"_s);
        c->pager()->goNext();
        c->pager()->goPrev();
        f.stepFrame();
        QVERIFY(f.settled());
        QVERIFY(c->cache()->hasAporte(11));
        QCOMPARE(c->cache()->aporteError(11), QString());
        QCOMPARE(f.count(u"/library/11/aporte"_s), 2);
    }

    void aporteLinesGoToTheDebugOutputRedacted()
    {
        EntryPageFixture f;
        f.site.routeOnce(
            "GET", SiteDouble::apiPath(u"/library/11/aporte"),
            ScriptedResponse::error(400, "rest_error", "see http://nas.local/x?token=entry-token&f=1 for entry-token"));
        QLoggingCategory::setFilterRules(u"reelmonde.library.debug=true"_s);
        capturedLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLines);
        LibraryEntryNavigatorController *c = f.open(idOnly(11));
        f.stepFrame();
        QVERIFY(f.settled());
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(capturedLines.value(0), u"[library][aporte] loading aporte for entryId=11"_s);
        QVERIFY(capturedLines.value(1).startsWith(u"[library][aporte] error entryId=11 code=rest_error message="_s));
        QVERIFY(!capturedLines.value(1).contains(u"entry-token"_s));
        QVERIFY(!c->cache()->aporteError(11).isEmpty());

        f.signIn(false);
        capturedLines.clear();
        QLoggingCategory::setFilterRules(u"reelmonde.library.debug=true"_s);
        qInstallMessageHandler(captureLines);
        c->cache()->loadSecondaryEntryData(12);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(capturedLines.contains(u"[library][aporte] skipped for entryId=12 because isVintoriumUser=false"_s));
    }

    void logTextsAreRedacted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("token in a link") << u"see http://nas.local/x?token=abc&f=1 now"_s
                                         << u"see http://nas.local/x?token=redacted&f=1 now"_s;
        QTest::newRow("credentials in a link") << u"at https://ana:secret@nas.local/a"_s << u"at https://nas.local/a"_s;
        QTest::newRow("the member's token") << u"bearer entry-token refused"_s << u"bearer redacted refused"_s;
        QTest::newRow("plain text") << u"Sin acceso"_s << u"Sin acceso"_s;
    }
    void logTextsAreRedacted()
    {
        QFETCH(QString, text);
        EntryPageFixture f;
        QTEST(redactedLogText(text), "logged");
    }

    void synopsisAsPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::newRow("two paragraphs") << u"<p>Uno.</p>\n<p>Dos.</p>"_s << u"Uno. Dos."_s;
        QTest::newRow("inline tags and runs of blanks")
            << u"  Ana   <em>ve</em>\t<br/>el pozo "_s << u"Ana ve el pozo"_s;
        QTest::newRow("no tags") << u"Plain"_s << u"Plain"_s;
        QTest::newRow("only tags") << u"<p></p>"_s << QString();
        QTest::newRow("entities after the tags") << u"<p>Tom &amp; Jerry &lt;b&gt;</p>"_s << u"Tom & Jerry <b>"_s;
    }
    void synopsisAsPlainText()
    {
        QFETCH(QString, html);
        QTEST(LibraryEntryHeroBannerModel::synopsisText(html), "plain");
    }

    void userFacingAporteMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("shown");
        const QString generic = S::current()->errorApiGeneric();
        QTest::newRow("blank") << u"   "_s << QVariant();
        QTest::newRow("file link") << u"No se pudo abrir file:///srv/a.mkv"_s << QVariant(generic);
        QTest::newRow("web link") << u"Ver HTTPS://nas/x"_s << QVariant(generic);
        QTest::newRow("network share") << u"Error en \\\\nas\\pelis"_s << QVariant(generic);
        QTest::newRow("server JSON naming missing files")
            << u"{\"error\": \"ARCHIVO NO ENCONTRADO\"}"_s << QVariant(u"No files available"_s);
        QTest::newRow("server JSON") << u"{\"success\": false}"_s << QVariant(u"Could not load content"_s);
        QTest::newRow("missing folder in prose") << u"Directorio no encontrado"_s << QVariant(u"No files available"_s);
        QTest::newRow("plain sentence") << u"  Hoy no hay aportes.  "_s << QVariant(u"Hoy no hay aportes."_s);
    }
    void userFacingAporteMessages()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, shown);
        const std::optional<QString> mapped = EntryDataCache::userFacingAporteMessage(text);
        QCOMPARE(mapped.has_value(), shown.isValid());
        if (mapped)
            QCOMPARE(*mapped, shown.toString());
    }

    void listCountersFollowTheCachedDetail()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(idOnly(11));
        QTRY_VERIFY(c->cache()->hasDetail(11));
        QCOMPARE(c->cache()->listStats(11)->likes, 3);
        EntryListStats raised = *c->cache()->listStats(11);
        raised.favorites = 9;
        c->cache()->applyEntryListStats(11, raised);
        QCOMPARE(c->cache()->listStats(11)->favorites, 9);
        QCOMPARE(c->cache()->detail(11).value(u"list_stats"_s).toMap().value(u"favorites"_s).toInt(), 9);
        // The review thread's count goes the same way.
        c->reviewStatsChanged(11, 5, true);
        QCOMPARE(c->cache()->listStats(11)->reviews, 5);
        QCOMPARE(c->cache()->detail(11).value(u"list_stats"_s).toMap().value(u"viewer_has_review"_s), true);

        QVERIFY(!EntryDataCache::entryListStatsFromDetail(11, {}).has_value());
        QVERIFY(!EntryDataCache::entryListStatsFromDetail(11, {{u"list_stats"_s, u"many"_s}}).has_value());
    }

    void shareOpensTheWebAppLink()
    {
        EntryPageFixture f;
        UiKit kit;
        QList<QPair<QString, QString>> shared;
        QObject::connect(&kit, &UiKit::sheetRequested, &kit, [&shared](SheetRequest *request) {
            if (auto *share = qobject_cast<ShareLinkSheetRequest *>(request))
                shared.append({share->url(), share->subject()});
        });
        LibraryEntryNavigatorController *c = f.open([&kit](LibraryEntryNavigatorController &opened) {
            opened.setUiKit(&kit);
            opened.setEntry(QVariant::fromValue(EntryPageFixture::card(11)));
        });
        QTRY_VERIFY(c->cache()->hasDetail(11));
        c->share();
        QCOMPARE(shared.size(), 1);
        QCOMPARE(shared.value(0).first, u"http://127.0.0.1:9/library/11"_s);
        QCOMPARE(shared.value(0).second, u"Entry: @Detail 11 on Reelmonde"_s);

        EntryPageFixture stub;
        LibraryEntryNavigatorController *none = stub.open([&kit](LibraryEntryNavigatorController &opened) {
            opened.setUiKit(&kit);
            opened.setEntryId(0);
        });
        none->share();
        QCOMPARE(shared.size(), 1);
    }

    void theReviewScrollBelongsToTheOpeningEntry()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open([](LibraryEntryNavigatorController &opened) {
            listOf(11, 3, 1)(opened);
            opened.setScrollToReviewId(77);
        });
        QCOMPARE(c->pendingReviewScrollFor(12), std::optional<int>(77));
        QCOMPARE(c->pendingReviewScrollFor(11), std::nullopt);
        c->reviewScrollDone(11);
        QCOMPARE(c->pendingReviewScrollFor(12), std::optional<int>(77));
        c->reviewScrollDone(12);
        QCOMPARE(c->pendingReviewScrollFor(12), std::nullopt);
    }

    // An applied rating reloads the detail, then raises the version so the keyed components start afresh.
    void anAppliedRatingReloadsTheDetail()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(idOnly(11));
        QTRY_VERIFY(c->cache()->hasDetail(11));
        c->ratingApplied(11);
        QCOMPARE(c->detailRefreshVersion(), 0);
        QVERIFY(c->currentDetailLoading());
        QTRY_COMPARE(c->detailRefreshVersion(), 1);
        QCOMPARE(f.count(u"/library/11"_s), 2);
        QVERIFY(c->cache()->hasDetail(11));
    }

    void theSameEpisodesErrorTwiceChangesNothing()
    {
        EntryPageFixture f;
        LibraryEntryNavigatorController *c = f.open(idOnly(11));
        QSignalSpy changes(c, &LibraryEntryNavigatorController::sheetStateChanged);
        c->episodesLoaded(11, u"No se pudieron cargar los episodios"_s);
        c->episodesLoaded(11, u"No se pudieron cargar los episodios"_s);
        QCOMPARE(changes.size(), 1);
        c->episodesLoaded(11, QVariant());
        QCOMPARE(changes.size(), 2);
    }
};

REELMONDE_TEST_CASE(TestEntryNavigator)
#include "test_entry_navigator.moc"
