/*
 * Drives the own-rating panel, the voters model and the distribution chart model through their
 * public calls, with HTTP answers coming from a site double that the fixture owns. A network test
 * scripts its routes first, then starts the panel or the model, waits with the QTRY macros while
 * the event loop delivers the reply, and at last reads the state, the snack, the dialogs or the
 * recorded requests. Routes must be in place before save() or setEntryId(), because those calls
 * start the request. Functions ending in _data supply the rows for the test of the same name, and
 * the fixture is rebuilt around every row.
 */
#include "api/reelmonde_api.h"
#include "library_entry_site_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "widget/entry/library_entry_my_rating_sheet.h"
#include "widget/entry/library_entry_rating_voters_sheet.h"
#include "widget/entry/rating_distribution_chart.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Saving posts to this path and removal sends DELETE to the same one, so requestsTo() on it
// returns both kinds and a test that must tell them apart has to look at the recorded method.
QString ratingPath(int id)
{
    return SiteDouble::apiPath(u"/library/%1/rating"_s.arg(id));
}
QString votersPath(int id)
{
    return SiteDouble::apiPath(u"/library/%1/rating/voters"_s.arg(id));
}

// The ids run from `first` to `first + count - 1`, so consecutive pages can be built without
// duplicate voters: voters(101, 50) holds 101 to 150. A count of zero or less gives an empty
// array.
QJsonArray voters(int first, int count)
{
    QJsonArray users;
    for (int i = 0; i < count; ++i) {
        users.append(QJsonObject {{u"id"_s, first + i},
                                  {u"display_name"_s, u"Voter %1"_s.arg(first + i)},
                                  {u"rating"_s, 7.5},
                                  {u"updated_at"_s, u"2025-02-03 10:00:00"_s}});
    }
    return users;
}

} // namespace

// Makes the type known to Qt's meta-type system, through which the table of refused saves keeps
// whole answers in a data column. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ScriptedResponse)

// The own-rating sheet's state, the voters sheet's state and the distribution chart's bars, against the
// scripted site double.
class TestLibraryEntryRating : public QObject
{
    Q_OBJECT

    std::unique_ptr<LibraryEntrySiteFixture> _f;

    // A panel of `entryId` opened in a sheet of the fixture's kit.
    LibraryEntryMyRatingPanel *openPanel(int entryId, const QVariant &score)
    {
        // The test object is the parent, so a panel that a test leaves open still has an owner.
        // Tests about the panel's end hold it in a QPointer instead of this raw pointer, since the
        // panel can delete itself once its sheet has closed.
        auto *panel = new LibraryEntryMyRatingPanel(this);
        panel->setUiKit(&_f->kit);
        panel->setEntryId(entryId);
        panel->setCurrentScore(score);
        panel->setSheet(_f->kit.showDraggableAppSheet(nullptr, u"Your rating"_s));
        return panel;
    }

private Q_SLOTS:
    void init()
    {
        // Called ahead of the fixture's construction, so that building the fixture is covered too.
        // Tests that end without a comparison rely on this call to turn a stray warning into a
        // failure.
        failOnUnexpectedWarnings();
        _f = std::make_unique<LibraryEntrySiteFixture>();
    }
    // Qt Test calls this after every data row as well as after every plain test. Dropping the
    // fixture here keeps routes, recorded requests, snacks and dialogs of one row out of the next,
    // which the request counts depend on.
    void cleanup() { _f.reset(); }

    // The expected values match doubling, rounding, halving and then holding the result within 1
    // to 10. 7.25 gives 14.5, 15 and 7.5, while 7.2 gives 14.4, 14 and 7.0. 0.3 would snap to 0.5
    // and is raised to 1.0, because the scale starts at one and not at zero.
    void snapHalf_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("snapped");
        QTest::newRow("quarter rounds up") << 7.25 << 7.5;
        QTest::newRow("below quarter rounds down") << 7.2 << 7.0;
        QTest::newRow("near half") << 7.46 << 7.5;
        QTest::newRow("below one") << 0.3 << 1.0;
        QTest::newRow("above ten") << 12.0 << 10.0;
        QTest::newRow("negative") << -3.0 << 1.0;
        QTest::newRow("on the grid") << 9.5 << 9.5;
    }
    void snapHalf()
    {
        QFETCH(double, input);
        QFETCH(double, snapped);
        QCOMPARE(LibraryEntryMyRatingPanel::snapHalf(input), snapped);
    }

    void qualityWords_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("word");
        // A half score shares the word of the whole score below it: 4.5 reads as 4 and 9.5 as 9,
        // so "Masterpiece" needs a full 10. The last two rows lie outside the scale and take the
        // word of the nearest end.
        const QList<std::pair<double, QString>> rows {
            {1.0, u"Horrible"_s},  {1.5, u"Horrible"_s},     {2.0, u"Very poor"_s}, {2.5, u"Very poor"_s},
            {3.0, u"Poor"_s},      {4.5, u"Weak"_s},         {5.0, u"Fair"_s},      {6.5, u"Interesting"_s},
            {7.0, u"Good"_s},      {7.5, u"Good"_s},         {8.0, u"Very good"_s}, {9.0, u"Excellent"_s},
            {9.5, u"Excellent"_s}, {10.0, u"Masterpiece"_s}, {0.2, u"Horrible"_s},  {14.0, u"Masterpiece"_s}};
        // The value itself names the row, so two rows with an equal value would be
        // indistinguishable in the test log. newRow() copies the name, which is why a temporary
        // string is enough here.
        for (const auto &[value, word] : rows)
            QTest::newRow(qPrintable(QString::number(value))) << value << word;
    }
    void qualityWords()
    {
        QFETCH(double, value);
        QFETCH(QString, word);
        QCOMPARE(libraryEntryMyRatingQualityLabel(*S::current(), value), word);
    }

    void theSheetOpensOnTheSnappedScore_data()
    {
        QTest::addColumn<QVariant>("score");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("removable");
        // A null score, NaN and infinity all count as "not rated yet": the slider starts at 5.0
        // and nothing can be removed. A finite score outside the scale is different, as 0.3 and 12
        // are pulled to 1.0 and 10.0 but remain removable, because a stored rating does exist.
        QTest::newRow("no score") << QVariant::fromValue(nullptr) << u"5.0"_s << u"Fair"_s << false;
        QTest::newRow("7.25") << QVariant(7.25) << u"7.5"_s << u"Good"_s << true;
        QTest::newRow("0.3") << QVariant(0.3) << u"1.0"_s << u"Horrible"_s << true;
        QTest::newRow("12") << QVariant(12) << u"10.0"_s << u"Masterpiece"_s << true;
        QTest::newRow("not a number") << QVariant(std::nan("")) << u"5.0"_s << u"Fair"_s << false;
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << u"5.0"_s << u"Fair"_s
                                  << false;
    }
    void theSheetOpensOnTheSnappedScore()
    {
        QFETCH(QVariant, score);
        QFETCH(QString, number);
        QFETCH(QString, word);
        QFETCH(bool, removable);
        LibraryEntryMyRatingPanel *panel = openPanel(5, score);
        QCOMPARE(panel->valueText(), number);
        QCOMPARE(panel->qualityLabel(), word);
        QCOMPARE(panel->hasCurrentScore(), removable);
    }

    void theSheetOpensOnlyForAnEntryAndAMember()
    {
        // Entry 5 is accepted first while signed in, so the refusal of the same id after signOut()
        // can come from the missing membership alone. Id 0 is refused even for a member.
        QVERIFY(LibraryEntryMyRatingPanel::canOpenFor(5));
        QVERIFY(!LibraryEntryMyRatingPanel::canOpenFor(0));
        _f->signOut();
        QVERIFY(!LibraryEntryMyRatingPanel::canOpenFor(5));
    }

    // The slider's value is snapped and sent as a real; the sheet closes and says so before the page learns.
    void savingSendsTheSnappedRealThenCloses()
    {
        _f->site.route("POST", ratingPath(5), ScriptedResponse::json(200, R"({"success":true,"rating":7.5})"));
        LibraryEntryMyRatingPanel *panel = openPanel(5, QVariant::fromValue(nullptr));
        // A QPointer, because the sheet may be destroyed once it is done. The lambda below then
        // reads a null pointer and reports false instead of touching freed memory.
        QPointer<SheetRequest> sheet = panel->sheet();
        // 7.46 doubles to 14.92, rounds to 15 and halves to 7.5, so the value is already on the
        // grid before save() reads it.
        panel->setSliderValue(7.46);
        QCOMPARE(panel->value(), 7.5);
        bool closedFirst = false;
        QSignalSpy applied(panel, &LibraryEntryMyRatingPanel::applied);
        // The order can be judged only from inside the signal. After the wait below, the sheet is
        // closed and the snack is up whichever came first, so the state is captured at the moment
        // `applied` is emitted.
        connect(panel, &LibraryEntryMyRatingPanel::applied, this,
                [&] { closedFirst = sheet && sheet->done() && _f->snackMessage() == u"Rating saved"; });
        panel->save();
        // Checked before the event loop runs again: save() has to mark the panel busy
        // synchronously, otherwise a second tap could slip in before the request is under way.
        QVERIFY(panel->busy());
        QTRY_COMPARE(applied.size(), 1);
        QCOMPARE(applied.first().first().toInt(), 5);
        QVERIFY(closedFirst);
        // Snack type 1 goes with a success here; the refused saves expect -1.
        QCOMPARE(_f->snackType(), QVariant(1));
        const QList<RecordedRequest> sent = _f->site.requestsTo(ratingPath(5));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"rating":7.5})"));
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer member-token"));
    }

    void aWholeScoreIsStillSentAsAReal()
    {
        // The answer carries no "rating", and the save still counts as applied: "success" is
        // enough.
        _f->site.route("POST", ratingPath(5), ScriptedResponse::json(200, R"({"success":true})"));
        LibraryEntryMyRatingPanel *panel = openPanel(5, 8);
        QSignalSpy applied(panel, &LibraryEntryMyRatingPanel::applied);
        panel->save();
        QTRY_COMPARE(applied.size(), 1);
        // The body is compared as bytes on purpose. Parsed as JSON, 8 and 8.0 are the same number,
        // so a comparison of values would not notice a whole score going out without its decimal.
        QCOMPARE(_f->site.requestsTo(ratingPath(5)).first().body, QByteArray(R"({"rating":8.0})"));
    }

    // A refusal shows the request's own text as it came; the sheet stays open with its value.
    void aRefusedSaveKeepsTheSheetAndItsValue_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        // This row is refused in the body while the HTTP status is 200, so success cannot be read
        // from the status alone. The other two rows fail by status.
        QTest::newRow("refused") << ScriptedResponse::json(200, R"({"success":false,"code":"x","message":"closed"})");
        QTest::newRow("forbidden") << ScriptedResponse::error(403, "rest_forbidden", "Nope");
        QTest::newRow("server error") << ScriptedResponse::error(500, "db", "broken");
    }
    void aRefusedSaveKeepsTheSheetAndItsValue()
    {
        QFETCH(ScriptedResponse, answer);
        _f->site.route("POST", ratingPath(5), answer);
        // The expected text comes from the same API call against the same route, which keeps the
        // test free of the wording for each kind of error. It also means the path has already
        // received one POST before the panel saves, so requests are not counted in this test.
        const QString expected
            = awaitTask(ReelmondeApi::postLibraryEntryRating(5, 6.5)).value(u"errorMessage"_s).toString();
        // Without this check an empty expected text would match an empty snack, and the comparison
        // below would prove nothing.
        QVERIFY(!expected.trimmed().isEmpty());
        LibraryEntryMyRatingPanel *panel = openPanel(5, 6.5);
        // Moved away from the opening 6.5, so that finding 9.0 afterwards shows the user's choice
        // was kept and not reset to the stored score.
        panel->setSliderValue(9);
        QSignalSpy applied(panel, &LibraryEntryMyRatingPanel::applied);
        panel->save();
        // A failed save emits no `applied`, so the end of the request is recognised by busy()
        // falling back to false.
        QTRY_VERIFY(!panel->busy());
        QCOMPARE(_f->snackType(), QVariant(-1));
        QCOMPARE(_f->snackMessage(), expected);
        QVERIFY(!panel->sheet()->done());
        QCOMPARE(panel->value(), 9.0);
        QCOMPARE(applied.size(), 0);
    }

    // A second tap while the first save is on its way sends nothing, and the slider does not move.
    void aSaveInFlightGuardsTheSheet()
    {
        // The delay holds the first save open while the second save, the removal and the slider
        // move are tried. All three run without returning to the event loop, so the reply cannot
        // arrive between them.
        _f->site.route("POST", ratingPath(5),
                       ScriptedResponse::json(200, R"({"success":true,"rating":6})").after(300ms));
        LibraryEntryMyRatingPanel *panel = openPanel(5, 6);
        QSignalSpy applied(panel, &LibraryEntryMyRatingPanel::applied);
        panel->save();
        panel->save();
        panel->confirmRemove();
        panel->setSliderValue(2);
        QCOMPARE(panel->value(), 6.0);
        // While busy, confirmRemove() must not even open its question; a dialog confirmed later
        // would send a DELETE on top of the pending POST.
        QVERIFY(_f->dialogs.isEmpty());
        QTRY_COMPARE(applied.size(), 1);
        QCOMPARE(_f->site.requestsTo(ratingPath(5)).size(), 1);
    }

    void removalAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void removalAsksFirst()
    {
        QFETCH(bool, confirmed);
        _f->site.route("DELETE", ratingPath(5), ScriptedResponse::json(200, R"({"success":true,"deleted":true})"));
        LibraryEntryMyRatingPanel *panel = openPanel(5, 7);
        QSignalSpy applied(panel, &LibraryEntryMyRatingPanel::applied);
        panel->confirmRemove();
        // The dialog is there as soon as confirmRemove() returns, and the request waits for
        // finish(). Both rows share everything up to that call; only its argument differs.
        QCOMPARE(_f->dialogs.size(), 1);
        DialogRequest *dialog = _f->dialogs.first();
        QCOMPARE(dialog->title(), u"Remove rating"_s);
        QCOMPARE(dialog->message(), u"Do you want to remove your rating for this entry?"_s);
        QCOMPARE(dialog->confirmLabel(), u"Delete"_s);
        QVERIFY(dialog->destructive());
        dialog->finish(confirmed);
        if (confirmed) {
            QTRY_COMPARE(applied.size(), 1);
            QCOMPARE(_f->snackMessage(), u"Rating removed"_s);
            QCOMPARE(_f->site.requestsTo(ratingPath(5)).size(), 1);
            QCOMPARE(_f->site.requestsTo(ratingPath(5)).first().method, QByteArray("DELETE"));
        } else {
            // A cancelled removal gives no signal to wait for. The event loop gets 100 ms instead,
            // so that a DELETE sent by mistake would have time to show up in the recorded
            // requests.
            letTimePass(100);
            QVERIFY(_f->site.requestsTo(ratingPath(5)).isEmpty());
            QVERIFY(!panel->sheet()->done());
            QCOMPARE(applied.size(), 0);
        }
    }

    // Closed before the site answered: no message, but the page still learns of the stored score, once; the
    // panel then goes.
    void aSaveAnsweredAfterTheSheetClosedStillReachesThePage()
    {
        _f->site.route("POST", ratingPath(5),
                       ScriptedResponse::json(200, R"({"success":true,"rating":4})").after(300ms));
        // The panel has to outlive its sheet here: it stays until the reply is in, emits
        // `applied`, and then deletes itself. The QPointer turns null at that point, whereas the
        // spy remains readable after its sender has gone.
        QPointer<LibraryEntryMyRatingPanel> panel = openPanel(5, 6);
        QSignalSpy applied(panel.data(), &LibraryEntryMyRatingPanel::applied);
        panel->save();
        panel->sheet()->dismiss();
        QTRY_COMPARE(applied.size(), 1);
        // The snack belongs to the open sheet's flow, so a success that arrives after the
        // dismissal stays silent.
        QVERIFY(_f->snackMessage().isEmpty());
        QTRY_VERIFY(!panel);
    }

    void aClosedSheetWithNothingInFlightEnds()
    {
        QPointer<LibraryEntryMyRatingPanel> panel = openPanel(5, 6);
        panel->sheet()->dismiss();
        // With no reply to wait for, the dismissal alone ends the panel; the next check shows that
        // closing is not taken as saving.
        QTRY_VERIFY(!panel);
        QVERIFY(_f->site.requests().isEmpty());
    }

    void aPanelDeletedMidRequestIsQuiet()
    {
        _f->site.route("POST", ratingPath(5), ScriptedResponse::json(200, R"({"success":true})").after(200ms));
        LibraryEntryMyRatingPanel *panel = openPanel(5, 6);
        panel->save();
        // Deleted while the POST is still under way. The request is expected to reach the site all
        // the same, and the 400 ms below outlast the 200 ms answer, so a reply handler still tied
        // to the panel would run within this test.
        delete panel;
        QTRY_COMPARE(_f->site.requestsTo(ratingPath(5)).size(), 1);
        letTimePass(400);
        QVERIFY(_f->snackMessage().isEmpty());
    }

    // Voters: pages of 100 at the offsets the replies' limits give, until a reply says there are no more.
    void votersArePagedByTheRepliesLimit()
    {
        // Of 250 voters, offsets 0 and 100 give 100 rows each. Offset 200 gives min(100, 50) = 50,
        // and since 200 + 50 is not below 250 it ends the list.
        _f->site.route("GET", votersPath(9), [](const RecordedRequest &request) {
            const int offset = request.queryValue(u"offset"_s).toInt();
            const int count = std::min(100, 250 - offset);
            return ScriptedResponse::json(200,
                                          QJsonObject {{u"success"_s, true},
                                                       {u"total"_s, 250},
                                                       {u"average"_s, 7.26},
                                                       {u"limit"_s, 100},
                                                       {u"has_more"_s, offset + count < 250},
                                                       {u"users"_s, voters(offset + 1, count)}});
        });
        LibraryEntryRatingVotersModel model;
        // Attached before the first page loads, so the tester follows every row insertion and
        // checks that the model announces its changes consistently.
        QAbstractItemModelTester tester(model.pages());
        model.setEntryId(9);
        // This wait works because loading() is already true when setEntryId() returns. If it rose
        // later, the condition would pass at once and the row count would be read too early.
        QTRY_VERIFY(!model.pages()->loading());
        QCOMPARE(model.pages()->rowCount(), 100);
        // The average is shown with one decimal, so 7.26 reads 7.3.
        QCOMPARE(model.summaryText(), u"250 Ratings\nAverage 7.3"_s);
        // One scroll near the end fetches one page: the rows go from 100 to 200 and then to 250.
        // loadingMore() must be true right after the scroll and false again once the rows are in,
        // so that the following scroll is accepted.
        for (int expected : {200, 250}) {
            model.pages()->scrolled(1000, 1100);
            QVERIFY(model.pages()->loadingMore());
            QTRY_COMPARE(model.pages()->rowCount(), expected);
            QVERIFY(!model.pages()->loadingMore());
        }
        QVERIFY(!model.pages()->hasMore());
        model.pages()->scrolled(1000, 1000);
        QStringList offsets;
        // The default scope "all" is expressed by leaving "user_scope" out of the query, not by
        // sending its name.
        for (const RecordedRequest &request : _f->site.requestsTo(votersPath(9))) {
            offsets.append(request.queryValue(u"offset"_s));
            QCOMPARE(request.queryValue(u"limit"_s), u"100"_s);
            QVERIFY(!request.hasQueryKey(u"user_scope"_s));
        }
        QCOMPARE(offsets, (QStringList {u"0"_s, u"100"_s, u"200"_s}));
    }

    // A reply without "limit" moves the offset by 100 whatever it held; an empty page that announces more is
    // followed at once.
    void aMissingLimitAndAnEmptyPage()
    {
        // The first reply holds 3 voters, yet the next offset must be 100 and not 3: the step
        // follows the page size and not the rows received.
        _f->site.route("GET", votersPath(9), [](const RecordedRequest &request) {
            const int offset = request.queryValue(u"offset"_s).toInt();
            if (offset == 0)
                return ScriptedResponse::json(
                    200, QJsonObject {{u"success"_s, true}, {u"has_more"_s, true}, {u"users"_s, voters(1, 3)}});
            if (offset == 100)
                return ScriptedResponse::json(
                    200, QJsonObject {{u"success"_s, true}, {u"has_more"_s, true}, {u"users"_s, QJsonArray()}});
            return ScriptedResponse::json(
                200, QJsonObject {{u"success"_s, true}, {u"has_more"_s, false}, {u"users"_s, voters(4, 2)}});
        });
        LibraryEntryRatingVotersModel model;
        model.setEntryId(9);
        QTRY_COMPARE(model.pages()->rowCount(), 3);
        // One scroll causes two requests. Offset 100 brings no rows but announces more, and with
        // nothing new to scroll through the user could not trigger the next load, so the model
        // goes on to offset 200 itself: 3 + 0 + 2 = 5 rows.
        model.pages()->scrolled(0, 10);
        QTRY_COMPARE(model.pages()->rowCount(), 5);
        QStringList offsets;
        for (const RecordedRequest &request : _f->site.requestsTo(votersPath(9)))
            offsets.append(request.queryValue(u"offset"_s));
        QCOMPARE(offsets, (QStringList {u"0"_s, u"100"_s, u"200"_s}));
    }

    // The scope asks again from the first page with "user_scope"; a change while a page loads is ignored.
    void theScopeReloadsTheFirstPage()
    {
        _f->site.route("GET", votersPath(9), [](const RecordedRequest &request) {
            const bool following = request.queryValue(u"user_scope"_s) == u"following";
            return ScriptedResponse::json(200,
                                          QJsonObject {{u"success"_s, true},
                                                       {u"total"_s, following ? 0 : 4},
                                                       {u"has_more"_s, false},
                                                       {u"users"_s, following ? QJsonArray() : voters(1, 4)}})
                .after(150ms);
        });
        LibraryEntryRatingVotersModel model;
        model.setEntryId(9);
        // The 150 ms delay keeps the first page loading at this point, so the change is dropped
        // and not queued: the scope still reads "all" afterwards.
        model.setUserScope(u"following"_s);
        QCOMPARE(model.userScope(), u"all"_s);
        QTRY_COMPARE(model.pages()->rowCount(), 4);
        // The model is idle by now, so this refusal is about the value: a scope the model does not
        // know leaves the current one in place.
        model.setUserScope(u"nobody"_s);
        QCOMPARE(model.userScope(), u"all"_s);
        model.setUserScope(u"following"_s);
        QCOMPARE(model.userScope(), u"following"_s);
        QTRY_VERIFY(!model.pages()->loading());
        QCOMPARE(model.pages()->rowCount(), 0);
        QCOMPARE(model.shownTotal(), 0);
        QVERIFY(model.summaryText().isEmpty());
        // The summary is blank but the header stays for a member, because the scope filter lives
        // there; hiding it would leave no way back from an empty "following" list.
        QVERIFY(model.headerShown());
        const QList<RecordedRequest> sent = _f->site.requestsTo(votersPath(9));
        // Two requests in all, one for each accepted scope; neither the change made while loading
        // nor the unknown scope sent anything.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().queryValue(u"user_scope"_s), u"following"_s);
        QCOMPARE(sent.last().queryValue(u"offset"_s), u"0"_s);
    }

    // A further page that fails keeps the rows and says so; the next scroll asks for the same offset again.
    void aFailedFurtherPageKeepsTheRows()
    {
        // The two one-time answers are used up in the order they were added, and the standing
        // route takes over from the third request: a full page, a failure, then the remaining 50
        // voters.
        _f->site.routeOnce("GET", votersPath(9),
                           ScriptedResponse::json(200,
                                                  QJsonObject {{u"success"_s, true},
                                                               {u"total"_s, 150},
                                                               {u"limit"_s, 100},
                                                               {u"has_more"_s, true},
                                                               {u"users"_s, voters(1, 100)}}));
        _f->site.routeOnce("GET", votersPath(9), ScriptedResponse::error(500, "db", "broken"));
        _f->site.route(
            "GET", votersPath(9),
            ScriptedResponse::json(
                200, QJsonObject {{u"success"_s, true}, {u"has_more"_s, false}, {u"users"_s, voters(101, 50)}}));
        LibraryEntryRatingVotersModel model;
        QSignalSpy failures(model.pages(), &PaginatedUserListModel::furtherPageFailed);
        model.setEntryId(9);
        QTRY_COMPARE(model.pages()->rowCount(), 100);
        model.pages()->scrolled(900, 1000);
        QTRY_COMPARE(failures.size(), 1);
        QVERIFY(!failures.first().first().toString().isEmpty());
        QCOMPARE(model.pages()->rowCount(), 100);
        QVERIFY(model.pages()->hasMore());
        // errorText() is for a first page that failed and replaces the list. A later failure is
        // reported through the signal, so the 100 loaded rows stay visible.
        QVERIFY(model.pages()->errorText().isEmpty());
        // There is no average line, because the reply has no "average" and the test never sets one
        // through setRatingAverage().
        QCOMPARE(model.summaryText(), u"150 Ratings"_s);
        // hasMore() stayed true and the offset did not move on failure, so the same scroll works
        // as a retry. Had the offset advanced to 200, voters 101 to 150 would be missing.
        model.pages()->scrolled(900, 1000);
        QTRY_COMPARE(model.pages()->rowCount(), 150);
        QStringList offsets;
        for (const RecordedRequest &request : _f->site.requestsTo(votersPath(9)))
            offsets.append(request.queryValue(u"offset"_s));
        QCOMPARE(offsets, (QStringList {u"0"_s, u"100"_s, u"100"_s}));
    }

    void aModelDeletedMidRequestIsQuiet()
    {
        _f->site.route("GET", votersPath(9),
                       ScriptedResponse::json(200, R"({"success":true,"users":[]})").after(200ms));
        auto model = std::make_unique<LibraryEntryRatingVotersModel>();
        model->setEntryId(9);
        // Waiting until the site has the request makes sure the model is destroyed between request
        // and answer. No comparison follows the final wait: a crash or an unexpected warning is
        // what would fail this test.
        QTRY_COMPARE(_f->site.requestsTo(votersPath(9)).size(), 1);
        model.reset();
        letTimePass(400);
    }

    void theSummaryHeader_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("header");
        QTest::newRow("average") << true << QByteArray(R"({"success":true,"total":12,"average":8,"users":[]})")
                                 << u"12 Ratings\nAverage 8.0"_s << true;
        // The test sets 6.5 as the opener's average. It fills in when the reply brings none,
        // whereas in the first row the reply's own 8 wins.
        QTest::newRow("no average, opener's")
            << true << QByteArray(R"({"success":true,"total":3,"users":[]})") << u"3 Ratings\nAverage 6.5"_s << true;
        // With no ratings the summary is blank even though an average of 6.5 is set. Whether the
        // header remains depends on the reader: a member keeps it for the filter, a visitor has
        // nothing to see in it.
        QTest::newRow("none, member") << true << QByteArray(R"({"success":true,"total":0,"users":[]})") << QString()
                                      << true;
        QTest::newRow("none, visitor") << false << QByteArray(R"({"success":true,"total":0,"users":[]})") << QString()
                                       << false;
    }
    void theSummaryHeader()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, reply);
        QFETCH(QString, summary);
        QFETCH(bool, header);
        // Sign-out, route and average all come before setEntryId(), which starts loading the first
        // page.
        if (!signedIn)
            _f->signOut();
        _f->site.route("GET", votersPath(9), ScriptedResponse::json(200, reply));
        LibraryEntryRatingVotersModel model;
        model.setRatingAverage(6.5);
        model.setEntryId(9);
        QTRY_VERIFY(!model.pages()->loading());
        QCOMPARE(model.canFilterByFollowing(), signedIn);
        QCOMPARE(model.summaryText(), summary);
        QCOMPARE(model.headerShown(), header);
    }

    // The first page's failure replaces the list with its text; blank texts read "Could not load ratings".
    void aFailedFirstPageShowsItsText()
    {
        _f->site.route("GET", votersPath(9), ScriptedResponse::error(404, "rest_not_found", "Entry not found"));
        // Offset 0 and scope "all" are what the model's first request amounts to, so the direct
        // call receives the same error text the model has to show.
        const QString expected
            = awaitTask(ReelmondeApi::getLibraryEntryRatingVoters(9, 0, u"all"_s)).value(u"errorMessage"_s).toString();
        LibraryEntryRatingVotersModel model;
        model.setEntryId(9);
        QTRY_VERIFY(!model.pages()->loading());
        QCOMPARE(model.pages()->errorText(), expected);
        QCOMPARE(LibraryEntryRatingVotersModel::errorText(u"  "_s), u"Could not load ratings"_s);
        QCOMPARE(LibraryEntryRatingVotersModel::errorText(u" Hidden "_s), u"Hidden"_s);
    }

    void voterRows_data()
    {
        QTest::addColumn<QVariantMap>("voter");
        QTest::addColumn<QString>("dateHas");
        QTest::addColumn<QString>("rating");
        QTest::newRow("updated") << QVariantMap {{u"updated_at"_s, u"2025-02-03 10:00:00"_s},
                                                 {u"created_at"_s, u"2021-01-01 10:00:00"_s},
                                                 {u"rating"_s, 7}}
                                 << u"2025"_s << u"7.0"_s;
        // An all-zero date counts as no date, so created_at steps in. The rating may come as text:
        // "8" reads 8.0, and in the row below "many" falls back to 0.0.
        QTest::newRow("zero updated") << QVariantMap {{u"updated_at"_s, u"0000-00-00 00:00:00"_s},
                                                      {u"created_at"_s, u"2021-06-15 10:00:00"_s},
                                                      {u"rating"_s, u"8"_s}}
                                      << u"2021"_s << u"8.0"_s;
        QTest::newRow("no date") << QVariantMap {{u"updated_at"_s, u"0000-00-00 00:00:00"_s},
                                                 {u"created_at"_s, u" "_s},
                                                 {u"rating"_s, u"many"_s}}
                                 << QString() << u"0.0"_s;
    }
    void voterRows()
    {
        QFETCH(QVariantMap, voter);
        QFETCH(QString, dateHas);
        QFETCH(QString, rating);
        const ReelmondeSheetUserRowData row = LibraryEntryRatingVotersModel::voterRow(voter);
        // An empty expectation needs its own branch, because every string contains the empty
        // string. For the others just the year is looked for, which leaves the date format free.
        if (dateHas.isEmpty())
            QVERIFY(row.subtitle.isEmpty());
        else
            QVERIFY2(row.subtitle.contains(dateHas), qPrintable(row.subtitle));
        QCOMPARE(row.trailingText, rating);
        QVERIFY(row.trailingBold);
    }

    // A bucket whose score reads "NaN" lands in range; the chart still has its 19 buckets.
    void anUnreadableBucketScoreStaysInRange()
    {
        _f->site.route("GET", votersPath(9), ScriptedResponse::json(200, R"({"success":true,"total":5,
            "distribution":[{"score":"NaN","count":2},{"score":7.5,"count":3}],"users":[]})"));
        LibraryEntryRatingVotersModel model;
        model.setEntryId(9);
        QTRY_VERIFY(!model.pages()->loading());
        const QVariantList buckets = model.distribution();
        // One bucket for each half step from 1.0 to 10.0, or (10 - 1) * 2 + 1 = 19, although the
        // reply names two. The index of a score is (score - 1) * 2, so 7.5 sits at 13.
        QCOMPARE(buckets.size(), 19);
        QCOMPARE(buckets.at(13).toMap().value(u"count"_s).toInt(), 3);
        RatingDistributionChartModel chart;
        chart.setBuckets(buckets);
        // The unreadable score is not tied to a particular bucket; what must hold is that no bar
        // leaves the drawable range of 2 to 72.
        for (const QVariant &bar : chart.bars()) {
            const qreal height = bar.toMap().value(u"barHeight"_s).toReal();
            QVERIFY(height >= 2 && height <= 72);
        }
        QCOMPARE(LibraryEntryRatingVotersModel::bucketTooltip(7.5, 3), u"Score 7.5: 3 Ratings"_s);
        QCOMPARE(LibraryEntryRatingVotersModel::bucketTooltip(8, 1), u"Score 8: 1 Ratings"_s);
    }

    void barHeights_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("largest");
        QTest::addColumn<qreal>("height");
        // 1 of 40 would be 72 / 40 = 1.8 high, less than an empty bar, so a bucket with any votes
        // gets at least 4 and stays distinguishable from the 2 of an empty one. With a largest
        // count of 0 the result is 2 as well, with no division by zero.
        QTest::newRow("small of large") << 1 << 40 << qreal(4);
        QTest::newRow("largest") << 40 << 40 << qreal(72);
        QTest::newRow("half") << 20 << 40 << qreal(36);
        QTest::newRow("empty") << 0 << 40 << qreal(2);
        QTest::newRow("all empty") << 0 << 0 << qreal(2);
    }
    void barHeights()
    {
        QFETCH(int, count);
        QFETCH(int, largest);
        QFETCH(qreal, height);
        QCOMPARE(RatingDistributionChartModel::barHeight(count, largest, 72), height);
    }

    void axisLabels()
    {
        RatingDistributionChartModel chart;
        QVariantList buckets;
        // Counting in halves from 2 to 20 gives the scores 1.0 to 10.0. i == 5 is score 2.5, the
        // fourth bucket, which becomes the tallest with 40 votes.
        for (int i = 2; i <= 20; ++i)
            buckets.append(QVariantMap {{u"score"_s, i / 2.0}, {u"count"_s, i == 5 ? 40 : 1}});
        chart.setBuckets(buckets);
        QStringList labels;
        for (const QVariant &bar : chart.bars())
            labels.append(bar.toMap().value(u"axisLabel"_s).toString());
        // Whole scores are labelled and half scores get an empty label, so labels fall on the even
        // positions and the last one is "10".
        QCOMPARE(labels,
                 (QStringList {u"1"_s,
                               {},
                               u"2"_s,
                               {},
                               u"3"_s,
                               {},
                               u"4"_s,
                               {},
                               u"5"_s,
                               {},
                               u"6"_s,
                               {},
                               u"7"_s,
                               {},
                               u"8"_s,
                               {},
                               u"9"_s,
                               {},
                               u"10"_s}));
        // The bars are scaled against the largest bucket: index 3 fills the whole 72, and a single
        // vote beside it comes to 1.8 and is raised to 4.
        QCOMPARE(chart.bars().at(3).toMap().value(u"barHeight"_s).toReal(), qreal(72));
        QCOMPARE(chart.bars().at(0).toMap().value(u"barHeight"_s).toReal(), qreal(4));
    }
};

// The moc file included below is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
REELMONDE_TEST_CASE(TestLibraryEntryRating)
#include "test_library_entry_rating.moc"
