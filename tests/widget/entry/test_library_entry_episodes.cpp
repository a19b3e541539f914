/*
 * Loads scripted answers from the site double into the episodes section's state and checks the
 * rows, texts and reports that come out. Each test gets a new fixture from init(), makes its state
 * with section(), sets an entry id to start the load and waits for loading() to drop. The load
 * report is handed to a frame scheduler, which here only queues it, so it arrives when the test
 * calls stepFrames(). Delayed, one-time and hanging answers bring about the races between loads
 * and toggles.
 */
#include "api/reelmonde_api.h"
#include "library_entry_site_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "widget/entry/library_entry_episodes_section.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString episodesPath(int id)
{
    return SiteDouble::apiPath(u"/library/%1/episodes"_s.arg(id));
}
QString watchPath(int id)
{
    return SiteDouble::apiPath(u"/library/%1/episodes/watch"_s.arg(id));
}

QJsonObject episode(int season, int number, const QString &title, bool watched = false)
{
    // The date pattern has room for one digit: number 2 gives 2020-03-02, but 10 would give
    // 2020-03-010, which is no date.
    return {{u"season_number"_s, season}, {u"episode_number"_s, number},
            {u"title"_s, title},          {u"air_date"_s, u"2020-03-0%1"_s.arg(number)},
            {u"runtime"_s, 45},           {u"watched"_s, watched}};
}

// Seasons 0, 1 and 2 of a series whose episode titles start with `prefix`.
QJsonObject seriesAnswer(const QString &prefix)
{
    // Five episodes in all, of which only 1x01 is watched; the "1 / 5 vistos" in the tests comes
    // from here. 1x03 has no title, so its row has to fall back on its reference.
    const QJsonArray specials {episode(0, 1, prefix + u" special"_s)};
    const QJsonArray first {episode(1, 1, prefix + u" pilot"_s, true), episode(1, 2, prefix + u" second"_s),
                            episode(1, 3, QString())};
    const QJsonArray second {episode(2, 1, prefix + u" return"_s)};
    // The total of 99 disagrees with the five episodes listed. The tests expect 5, so the count
    // must come from the lists and not from this field.
    return {{u"success"_s, true},
            {u"total"_s, 99},
            {u"seasons"_s,
             QJsonArray {QJsonObject {{u"season_number"_s, 0}, {u"episodes"_s, specials}},
                         QJsonObject {{u"season_number"_s, 1}, {u"episodes"_s, first}},
                         QJsonObject {{u"season_number"_s, 2}, {u"episodes"_s, second}}}}};
}

// The index is the position within the season on show, not the episode number: in season 1, index
// 1 is 1x02. An index past the end gives an empty map, whose texts read as empty and whose flags
// read as false.
QVariantMap episodeAt(const LibraryEntryEpisodesSectionState &state, int index)
{
    return state.episodes().value(index).toMap();
}

} // namespace

// The episodes tab's state against the scripted site double: loads numbered by generation, the watched
// toggles with their roll-back, and the texts the rows show.
class TestLibraryEntryEpisodes : public QObject
{
    Q_OBJECT

    std::unique_ptr<LibraryEntrySiteFixture> _f;
    // Steps the state asked to run on the next frame, held back until stepFrames().
    QList<std::function<void()>> _frames;

    // Nothing is loaded until the test sets an entry id. The state uses the fixture's kit; being a
    // local of the test, it is gone before cleanup() drops the fixture.
    std::unique_ptr<LibraryEntryEpisodesSectionState> section()
    {
        auto state = std::make_unique<LibraryEntryEpisodesSectionState>();
        state->setUiKit(&_f->kit);
        state->setFrameScheduler([this](std::function<void()> step) { _frames.append(std::move(step)); });
        return state;
    }
    void stepFrames()
    {
        // The list is emptied before the steps run, so a step that schedules another one does not
        // change the list being walked; the new step waits for the next call.
        const QList<std::function<void()>> due = std::exchange(_frames, {});
        for (const std::function<void()> &step : due)
            step();
    }

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<LibraryEntrySiteFixture>();
        // Steps left by an earlier test belong to a state that no longer exists and must not run.
        _frames.clear();
        ReelmondeApi::timeouts = ContentApiTimeouts();
    }
    void cleanup()
    {
        _f.reset();
        // The time-outs are static and shared by all tests. Cleanup also runs after a failed test,
        // so the short values of timeOuts() cannot reach a later one.
        ReelmondeApi::timeouts = ContentApiTimeouts();
    }

    // Seasons 0, 1 and 2: "Temporadas" and three chips; the count covers every season; the report waits
    // for the frame.
    void aSeriesShowsItsSeasons()
    {
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, seriesAnswer(u"A"_s)));
        auto state = section();
        QSignalSpy reports(state.get(), &LibraryEntryEpisodesSectionState::loadResult);
        state->setEntryId(3);
        QVERIFY(state->loading());
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->heading(), u"Temporadas"_s);
        QCOMPARE(state->seasonChipLabels(), (QStringList {u"Especiales"_s, u"1"_s, u"2"_s}));
        QCOMPARE(state->countLine(), u"1 / 5 vistos"_s);
        // The first season in the list, here the specials, is on show without any selection.
        QCOMPARE(episodeAt(*state, 0).value(u"ref"_s).toString(), u"0x01"_s);
        // With seasons 0, 1 and 2 the list position equals the season number, so 1 means season 1
        // either way.
        state->selectSeason(1);
        QCOMPARE(state->episodes().size(), 3);
        // The untitled third episode shows its reference as its title.
        QCOMPARE(episodeAt(*state, 2).value(u"title"_s).toString(), u"1x03"_s);
        // The load is over, but its report still sits in the queue.
        QCOMPARE(reports.size(), 0);
        stepFrames();
        QCOMPARE(reports.size(), 1);
        // A null text is the report of a load that succeeded.
        QVERIFY(reports.first().first().isNull());
        // Signed out, the count line counts and nothing can be toggled.
        _f->signOut();
        // The line follows the sign-out without a new load: the watched part goes and the five
        // episodes stay.
        QCOMPARE(state->countLine(), u"5 episodios"_s);
        QVERIFY(!state->signedIn());
    }

    // A lone season gives the heading its own name in place of "Temporadas", and season 0 is again
    // named as the specials.
    void oneSeasonIsItsOwnHeading_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<QString>("heading");
        QTest::newRow("first") << 1 << u"Temporada 1"_s;
        QTest::newRow("specials") << 0 << u"Especiales"_s;
    }
    void oneSeasonIsItsOwnHeading()
    {
        QFETCH(int, season);
        QFETCH(QString, heading);
        const QJsonObject answer {
            {u"success"_s, true},
            {u"seasons"_s,
             QJsonArray {QJsonObject {{u"season_number"_s, season},
                                      {u"episodes"_s, QJsonArray {episode(season, 1, u"x"_s)}}}}}};
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, answer));
        auto state = section();
        state->setEntryId(3);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->heading(), heading);
        QCOMPARE(state->seasonCount(), 1);
    }

    void referencesAndMetaLines_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("airDate");
        QTest::addColumn<QVariant>("runtime");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("metaEnd");
        // The expected end includes the separator, which shows that a date stands before the
        // runtime. The episode number is padded to two digits, so 3 becomes "03" while 104 in the
        // next row stays as it is.
        QTest::newRow("1x03 with both") << 1 << 3 << u"2021-04-05"_s << QVariant(45) << u"1x03"_s << u" · 45 min"_s;
        QTest::newRow("3x104 without") << 3 << 104 << QString() << QVariant() << u"3x104"_s << QString();
        // An air date of blanks counts as no date, so the line holds the runtime without a
        // separator.
        QTest::newRow("runtime only") << 2 << 1 << u"  "_s << QVariant(30) << u"2x01"_s << u"30 min"_s;
        QTest::newRow("zero runtime") << 2 << 2 << QString() << QVariant(0) << u"2x02"_s << QString();
    }
    void referencesAndMetaLines()
    {
        QFETCH(int, season);
        QFETCH(int, number);
        QFETCH(QString, airDate);
        QFETCH(QVariant, runtime);
        QFETCH(QString, ref);
        QFETCH(QString, metaEnd);
        LibraryTvEpisode e;
        e.seasonNumber = season;
        e.episodeNumber = number;
        e.airDate = airDate;
        // An invalid variant leaves the runtime unset, which is a different case from the row that
        // sets it to 0; both must give an empty line.
        if (runtime.isValid())
            e.runtime = runtime.toInt();
        QCOMPARE(e.episodeRef(), ref);
        const QString meta = LibraryEntryEpisodesSectionState::metaLine(e);
        if (metaEnd.isEmpty()) {
            QVERIFY(meta.isEmpty());
        } else {
            // Only the end of the line is fixed. The date may be written in any format as long as
            // the year appears.
            QVERIFY2(meta.endsWith(metaEnd), qPrintable(meta));
            if (!airDate.trimmed().isEmpty())
                QVERIFY2(meta.contains(u"2021"_s), qPrintable(meta));
        }
    }

    // Another entry opened while the first load runs: whatever order the answers take, only the new
    // entry's seasons show, and only its load is reported.
    void aNewEntryShowsOnlyItsOwnSeasons_data()
    {
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<int>("secondDelay");
        // Here the old answer arrives after the new seasons are on show and must not replace them.
        // In the other row it is due first, at 50 ms against 300 ms, and must not pass for the
        // answer of the new load.
        QTest::newRow("old answer last") << 400 << 50;
        QTest::newRow("old answer first") << 50 << 300;
    }
    void aNewEntryShowsOnlyItsOwnSeasons()
    {
        QFETCH(int, firstDelay);
        QFETCH(int, secondDelay);
        _f->site.route(
            "GET", episodesPath(3),
            ScriptedResponse::json(200, seriesAnswer(u"Old"_s)).after(std::chrono::milliseconds(firstDelay)));
        _f->site.route(
            "GET", episodesPath(4),
            ScriptedResponse::json(200, seriesAnswer(u"New"_s)).after(std::chrono::milliseconds(secondDelay)));
        auto state = section();
        QSignalSpy reports(state.get(), &LibraryEntryEpisodesSectionState::loadResult);
        state->setEntryId(3);
        // Waits until the request has reached the double, so that the first load is really under
        // way when the entry changes.
        QTRY_COMPARE(_f->site.requestsTo(episodesPath(3)).size(), 1);
        state->setEntryId(4);
        QTRY_COMPARE(_f->site.requestsTo(episodesPath(4)).size(), 1);
        QTRY_VERIFY(!state->loading());
        // Leaves time for the old answer to arrive, 500 ms in the first row; checking earlier
        // would prove nothing about a late one.
        letTimePass(firstDelay + 100);
        QCOMPARE(episodeAt(*state, 0).value(u"title"_s).toString(), u"New special"_s);
        stepFrames();
        // Two loads were started, but only the second may report.
        QCOMPARE(reports.size(), 1);
    }

    // The toggle shows at once; a refusal puts title, count and mark back with the request's own text.
    void aRefusedToggleRollsBack_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("refused") << QByteArray(R"({"success":false,"code":"c","message":"Closed for edits"})");
        // Has no message of its own, so the text shown is the one the API layer supplies.
        QTest::newRow("bare refusal") << QByteArray(R"({"success":false})");
    }
    void aRefusedToggleRollsBack()
    {
        QFETCH(QByteArray, answer);
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, seriesAnswer(u"A"_s)));
        // The delay keeps the toggle in flight long enough to see the busy mark and tap a second
        // time.
        _f->site.route("POST", watchPath(3), ScriptedResponse::json(200, answer).after(200ms));
        // Sends the same request directly to learn the error text the section should show, so the
        // test need not spell out the wording for either row.
        const QString message
            = awaitTask(ReelmondeApi::setLibraryEntryEpisodeWatched(3, 1, 2)).value(u"errorMessage"_s).toString();
        // Forgets that direct request; otherwise the count at the end would be 2.
        _f->site.clearRequests();
        auto state = section();
        state->setEntryId(3);
        QTRY_VERIFY(!state->loading());
        state->selectSeason(1);
        state->toggleWatched(1, 2);
        // The row changes before the answer is in, and the count goes from 1 to 2 with it. The
        // refusal has to take both back.
        QVERIFY(episodeAt(*state, 1).value(u"watched"_s).toBool());
        QVERIFY(episodeAt(*state, 1).value(u"busy"_s).toBool());
        QCOMPARE(state->countLine(), u"2 / 5 vistos"_s);
        // A second tap while in flight sends nothing.
        state->toggleWatched(1, 2);
        QTRY_VERIFY(!episodeAt(*state, 1).value(u"busy"_s).toBool());
        QVERIFY(!episodeAt(*state, 1).value(u"watched"_s).toBool());
        QCOMPARE(state->countLine(), u"1 / 5 vistos"_s);
        QCOMPARE(_f->snackMessage(), message);
        QCOMPARE(_f->snackType(), QVariant(-1));
        const QList<RecordedRequest> sent = _f->site.requestsTo(watchPath(3));
        QCOMPARE(sent.size(), 1);
        // Compared byte for byte, so the order of the keys and the absence of spaces count as
        // well.
        QCOMPARE(sent.first().body, QByteArray(R"({"season_number":1,"episode_number":2})"));
    }

    // 1x01 starts out watched, so toggling it removes the mark: a DELETE that names the episode in
    // the query, and a count that falls from 1 to 0.
    void anAcceptedToggleStays()
    {
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, seriesAnswer(u"A"_s)));
        _f->site.route("DELETE", watchPath(3), ScriptedResponse::json(200, R"({"success":true})"));
        auto state = section();
        state->setEntryId(3);
        QTRY_VERIFY(!state->loading());
        state->selectSeason(1);
        state->toggleWatched(1, 1);
        QTRY_VERIFY(!episodeAt(*state, 0).value(u"busy"_s).toBool());
        QVERIFY(!episodeAt(*state, 0).value(u"watched"_s).toBool());
        QCOMPARE(state->countLine(), u"0 / 5 vistos"_s);
        // value(0) gives an empty record when nothing was sent, so the comparison below fails
        // instead of reading past the end of the list.
        const RecordedRequest sent = _f->site.requestsTo(watchPath(3)).value(0);
        QCOMPARE(sent.method, QByteArray("DELETE"));
        QCOMPARE(sent.queryValue(u"season_number"_s), u"1"_s);
        QCOMPARE(sent.queryValue(u"episode_number"_s), u"1"_s);
    }

    // A toggle refused after a new load started changes nothing of the new seasons: no roll-back, no
    // message, and the new load's own toggle stays busy.
    void aToggleAnswerAfterANewLoadIsDropped()
    {
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, seriesAnswer(u"A"_s)));
        // The first toggle gets the one-time refusal after 150 ms; the second finds only this
        // hanging route, so it is still busy when the test looks.
        _f->site.route("POST", watchPath(3), ScriptedResponse::hang());
        _f->site.routeOnce("POST", watchPath(3),
                           ScriptedResponse::json(200, R"({"success":false,"message":"no"})").after(150ms));
        auto state = section();
        state->setEntryId(3);
        QTRY_VERIFY(!state->loading());
        state->selectSeason(1);
        state->toggleWatched(1, 2);
        // The first toggle must have reached the double before the reload, so that its refusal
        // answers a request of the old load.
        QTRY_COMPARE(_f->site.requestsTo(watchPath(3)).size(), 1);
        state->load();
        QTRY_VERIFY(!state->loading());
        state->selectSeason(1);
        // The same episode again: the reload brought it back unwatched and not busy, so this
        // toggle is sent although the old one is unanswered. The wait for two requests below
        // proves it.
        state->toggleWatched(1, 2);
        QTRY_COMPARE(_f->site.requestsTo(watchPath(3)).size(), 2);
        // Nothing to wait for but the old answer's arrival: give it well over its delay.
        letTimePass(600);
        // Had the old refusal been applied, the row would be unwatched again and no longer busy.
        QVERIFY(episodeAt(*state, 1).value(u"watched"_s).toBool());
        QVERIFY(episodeAt(*state, 1).value(u"busy"_s).toBool());
        QVERIFY(_f->snackMessage().isEmpty());
    }

    void aSignedOutToggleSendsNothing()
    {
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, seriesAnswer(u"A"_s)));
        auto state = section();
        state->setEntryId(3);
        QTRY_VERIFY(!state->loading());
        // Signing out after the load leaves the rows in place, so there is still an episode to
        // toggle.
        _f->signOut();
        state->toggleWatched(0, 1);
        QCOMPARE(_f->snackMessage(), u"Debes iniciar sesión para esto"_s);
        QVERIFY(_f->site.requestsTo(watchPath(3)).isEmpty());
        QVERIFY(!episodeAt(*state, 0).value(u"watched"_s).toBool());
    }

    void aFailedLoadIsShownAndReported_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("reported");
        // An empty expected text means that the test asks the API for it with a direct request.
        QTest::newRow("refused") << QByteArray(R"({"success":false,"code":"c","message":"Not a series"})") << QString();
        // The answer claims success but holds a string for the episode number and a number for the
        // title. It must count as a failed load with the section's general text.
        QTest::newRow("wrong field type") << QByteArray(
            R"({"success":true,"seasons":[{"season_number":1,"episodes":[{"episode_number":"two","title":7}]}]})")
                                          << u"No se pudieron cargar los episodios"_s;
    }
    void aFailedLoadIsShownAndReported()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, reported);
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, answer));
        if (reported.isEmpty())
            reported = awaitTask(ReelmondeApi::getLibraryEntryEpisodes(3)).value(u"errorMessage"_s).toString();
        auto state = section();
        QSignalSpy reports(state.get(), &LibraryEntryEpisodesSectionState::loadResult);
        state->setEntryId(3);
        QTRY_VERIFY(!state->loading());
        // The error is on show as soon as loading ends, while the report with the same text waits
        // for the frame.
        QCOMPARE(state->shownError(), reported);
        stepFrames();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first().toString(), reported);
    }

    // The double hangs: the load gives up after its time-out with the connection text, a toggle after its own
    // and rolls back.
    void timeOuts()
    {
        // Shortened so that the test need not sit through the regular time-outs; the 8000 ms waits
        // below leave ample room beyond 1500 ms.
        ReelmondeApi::timeouts.episodes = 1500ms;
        ReelmondeApi::timeouts.episodeWatch = 1500ms;
        _f->site.route("GET", episodesPath(3), ScriptedResponse::hang());
        // The warning must be announced before it is logged, because init() makes unexpected
        // warnings fail the test. This pattern does not match the watch request, which needs its
        // own further down.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/episodes failed without an answer"_s));
        auto state = section();
        state->setEntryId(3);
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 8000);
        QCOMPARE(state->shownError(), S::current()->errorApiNetwork());

        // Replaces the hanging route, so the same state can recover with a second load.
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, seriesAnswer(u"A"_s)));
        _f->site.route("POST", watchPath(3), ScriptedResponse::hang());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/episodes/watch failed without an answer"_s));
        state->load();
        QTRY_VERIFY(!state->loading());
        // A toggle names season and episode itself, so it works on a season that is not on show;
        // selecting season 2 afterwards makes the changed row visible.
        state->toggleWatched(2, 1);
        state->selectSeason(2);
        QVERIFY(episodeAt(*state, 0).value(u"watched"_s).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!episodeAt(*state, 0).value(u"busy"_s).toBool(), 8000);
        QVERIFY(!episodeAt(*state, 0).value(u"watched"_s).toBool());
        QCOMPARE(_f->snackType(), QVariant(-1));
    }

    void aSectionDeletedMidLoadIsQuiet()
    {
        _f->site.route("GET", episodesPath(3), ScriptedResponse::json(200, seriesAnswer(u"A"_s)).after(200ms));
        auto state = section();
        state->setEntryId(3);
        QTRY_COMPARE(_f->site.requestsTo(episodesPath(3)).size(), 1);
        // The state goes while its request is in flight. The answer, due after 200 ms, falls
        // within the wait below and must neither touch the deleted state nor queue a report.
        state.reset();
        letTimePass(400);
        QVERIFY(_frames.isEmpty());
    }
};

REELMONDE_TEST_CASE(TestLibraryEntryEpisodes)
#include "test_library_entry_episodes.moc"
