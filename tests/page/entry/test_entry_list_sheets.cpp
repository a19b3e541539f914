/*
 * Checks the list members sheet, the watch dates panel and the custom lists panel of entry 5
 * against a scripted site. init() gives each test a new fixture and UiKit and connects the
 * fixture's watches answer to _log, so a test decides what the site holds by setting _log.watches.
 * Panels come from watchedPanel() and listsPanel(), whose change action is counted in _changes.
 * Loading is asynchronous: a test calls reload(), waits with the QTRY_ macros until loading()
 * turns false, then acts and looks at rows, snack bar, dialogs and recorded requests.
 */
#include "entry_page_fixture.h"
#include "support/test_case.h"

#include "core/api_error_messages.h"
#include "core/date_helpers.h"
#include "support/fail_on_warnings.h"
#include "widget/entry/library_entry_custom_lists_sheet.h"
#include "widget/entry/library_entry_list_members_sheet.h"
#include "widget/entry/library_entry_watched_sheet.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/ui_kit.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Watch = std::pair<int, QJsonValue>;

// The site's watch log of entry 5: `watches` in the site's order, served 20 (or per_page) a page.
struct WatchLog
{
    // Each pair is a watch id and its watched_at value: a date string, or JSON null for a watch
    // without a date. The POST routes prepend to it, so a newly logged watch comes first.
    QList<Watch> watches;
    ScriptedResponse answer(const RecordedRequest &request) const
    {
        // toInt() gives 0 for text that is not a number. The floor of 1 keeps page - 1 from going
        // negative, so the loop below cannot start before index 0.
        const int page = std::max(1, request.queryValue(u"page"_s).toInt());
        const int perPage = std::max(1, request.queryValue(u"per_page"_s).toInt());
        QJsonArray rows;
        // With 45 watches and 20 a page, page 3 runs from index 40 to min(45, 60) = 45 and gives 5
        // rows. Page 4 would start at 60 and give an empty array, not an error.
        for (qsizetype i = qsizetype(page - 1) * perPage; i < std::min<qsizetype>(watches.size(), page * perPage); ++i)
            rows.append(QJsonObject {
                {u"id"_s, watches.at(i).first}, {u"entry_id"_s, 5}, {u"watched_at"_s, watches.at(i).second}});
        // The total counts the whole log, not the rows of this page; with 45 watches at 20 a page
        // the panel is expected to report 3 pages.
        return ScriptedResponse::json(200,
                                      QJsonObject {{u"success"_s, true},
                                                   {u"entries"_s, rows},
                                                   {u"total"_s, int(watches.size())},
                                                   {u"page"_s, page},
                                                   {u"per_page"_s, perPage}});
    }
    // Ids count up from 100 and dates go up one day at a time from 1 January 2025, so no two
    // watches share an id or a day. generated(45) ends with id 144 on 14 February 2025.
    static QList<Watch> generated(int count)
    {
        QList<Watch> list;
        for (int i = 0; i < count; ++i)
            list.append({100 + i, QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate)});
        return list;
    }
};

// Builds one list as the site sends it. The panel is expected to leave out rows with is_system set
// and to turn contains_entry into the row's "checked"; a null description must come out as an
// empty string.
QJsonObject listJson(int id, const QString &key, const QString &name, bool system, int count, bool contains,
                     const QJsonValue &description = QJsonValue::Null)
{
    return {{u"id"_s, id},
            {u"list_key"_s, key},
            {u"name"_s, name},
            {u"is_system"_s, system},
            {u"entry_count"_s, count},
            {u"contains_entry"_s, contains},
            {u"description"_s, description}};
}

ScriptedResponse listsAnswer(const QJsonArray &lists)
{
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"lists"_s, lists}});
}

// Reads any field as text, not just the title: a bool comes out as "true" or "false", and a field
// the row lacks as an empty string. That lets one QStringList comparison check both the values and
// the order of the rows.
QStringList titlesOf(const QVariantList &rows, const QString &field = u"title"_s)
{
    QStringList titles;
    for (const QVariant &row : rows)
        titles.append(row.toMap().value(field).toString());
    return titles;
}

} // namespace

// Lets QTest::addColumn() and QFETCH carry a ScriptedResponse in the data tables for deletions and
// toggle failures. The macro specialises a global template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ScriptedResponse)

// The entry page's list sheets against the scripted site: the list members, the member's watch dates and the
// member's custom lists.
class TestEntryListSheets : public QObject
{
    Q_OBJECT

    std::unique_ptr<EntryPageFixture> _f;
    // Panels receive this as a raw pointer. They are locals of the test functions, so they are
    // gone before cleanup() resets the kit; a panel kept as a member would break that order.
    std::unique_ptr<UiKit> _kit;
    // Read at the moment a request is answered, so changing watches between two loads changes what
    // the second one returns.
    WatchLog _log;
    // Filled by the connection made in init(), in the order the dialogs are requested. The list
    // doesn't own the pointers.
    QList<DialogRequest *> _dialogs;
    // Number of times a panel ran the change action it was given; tests also wait on it to know
    // that an operation has fully ended.
    int _changes = 0;

    // The short request timeout lets a request that is never answered fail well inside the 5
    // seconds the tests wait at most.
    std::unique_ptr<LibraryEntryWatchedPanel> watchedPanel()
    {
        auto panel = std::make_unique<LibraryEntryWatchedPanel>(
            5, [this] { ++_changes; }, _kit.get());
        panel->setRequestTimeout(1500ms);
        return panel;
    }
    // Same set-up as watchedPanel(). The "time-out" row of customListToggleFailures depends on the
    // 1500 ms set here.
    std::unique_ptr<LibraryEntryCustomListsPanel> listsPanel()
    {
        auto panel = std::make_unique<LibraryEntryCustomListsPanel>(
            5, [this] { ++_changes; }, _kit.get());
        panel->setRequestTimeout(1500ms);
        return panel;
    }
    // The text counts only while the bar is on screen, so an empty result is how the tests assert
    // that nothing is being said to the member.
    QString snack() const { return _kit->snackBar()->shown() ? _kit->snackBar()->message() : QString(); }
    // Counts requests by path whatever their method: a GET and a POST to /library/5/watches add up
    // to 2.
    qsizetype sent(const QString &path) const { return _f->count(path); }

private Q_SLOTS:
    // Runs once, before the first test. The expected texts in the tests are the English ones, so
    // nothing else can pass if the strings fail to load.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    // Qt Test calls this before each test function and again before each row of a data table, so
    // no row sees the log, dialogs or change count of the previous one.
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<EntryPageFixture>();
        _kit = std::make_unique<UiKit>();
        _dialogs.clear();
        connect(_kit.get(), &UiKit::dialogRequested, this, [this](DialogRequest *d) { _dialogs.append(d); });
        _changes = 0;
        _log.watches.clear();
        // Captures this rather than a copy of the log, which is what makes later edits of
        // _log.watches visible to the site.
        _f->watches = [this](const RecordedRequest &request) { return _log.answer(request); };
    }
    // Also runs when a check has failed and the test function returned early, so a failed test
    // leaves no fixture or kit behind for the next.
    void cleanup()
    {
        _f.reset();
        _kit.reset();
    }

    // ---- The list members sheet ----

    void membersCopyFollowsTheNormalisedKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("emptyTitle");
        QTest::addColumn<QString>("icon");
        QTest::newRow("likes") << u"likes"_s << u"Likes"_s << u"No likes"_s << u"favorite_border"_s;
        QTest::newRow("favorites in capitals")
            << u"FAVORITES"_s << u"Favorites"_s << u"No favorites"_s << u"star_border"_s;
        QTest::newRow("watchlist") << u"watchlist"_s << u"Watchlist"_s << u"No watchlist"_s << u"bookmark_border"_s;
        // The key is trimmed and lower-cased before it is matched: "  Watched " must give the same
        // texts as "watched".
        QTest::newRow("watched with spaces") << u"  Watched "_s << u"Watched"_s << u"No watches"_s << u"visibility"_s;
        // An unknown key has no title of its own, so the normalised key is shown instead: "
        // Custom_3 " becomes "custom_3", with the general "No users" text and icon.
        QTest::newRow("any other key") << u" Custom_3 "_s << u"custom_3"_s << u"No users"_s << u"people"_s;
    }
    void membersCopyFollowsTheNormalisedKey()
    {
        QFETCH(QString, key);
        const LibraryEntryListMembersSheet::Copy copy = LibraryEntryListMembersSheet::copyFor(key);
        // QTEST compares with the named column of the current data row, which is why these columns
        // are not fetched first.
        QTEST(copy.title, "title");
        QTEST(copy.emptyTitle, "emptyTitle");
        QTEST(copy.icon, "icon");
    }

    // The first date that is neither empty nor zero, with the time except in the watched list.
    void membersDateRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("member");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("withTime");
        QTest::newRow("created only, likes") << u"likes"_s << QVariantMap {{u"created_at"_s, u"2026-01-05 21:00:00"_s}}
                                             << u"2026-01-05 21:00:00"_s << true;
        // The source holds a time, yet none may be shown. The leading space and capital check that
        // the date rule normalises the key as well.
        QTest::newRow("watched key with spaces has no time")
            << u" Watched"_s << QVariantMap {{u"watched_at"_s, u"2026-01-05 21:00:00"_s}} << u"2026-01-05 21:00:00"_s
            << false;
        // watched_at is passed over because it is all zeros, so added_at is used, with the spaces
        // around it removed.
        QTest::newRow("zero date skipped")
            << u"watchlist"_s
            << QVariantMap {{u"watched_at"_s, u"0000-00-00 00:00:00"_s}, {u"added_at"_s, u" 2026-02-01 08:30:00 "_s}}
            << u"2026-02-01 08:30:00"_s << true;
        // One zero date and one empty string leave no usable date, so the result must be empty and
        // not a formatted zero date.
        QTest::newRow("only zero dates") << u"likes"_s
                                         << QVariantMap {{u"added_at"_s, u"0000-00-00 00:00:00"_s},
                                                         {u"created_at"_s, u""_s}}
                                         << QString() << false;
        QTest::newRow("nothing") << u"likes"_s << QVariantMap() << QString() << false;
    }
    void membersDateRule()
    {
        QFETCH(QString, key);
        QFETCH(QVariantMap, member);
        QFETCH(QString, source);
        QFETCH(bool, withTime);
        const QString shown = LibraryEntryListMembersSheet::formatListMemberDate(member, key);
        // Rows without a usable date end here, so their withTime value is never looked at.
        if (source.isEmpty()) {
            QCOMPARE(shown, QString());
            return;
        }
        // The expected text goes through the same conversion from UTC, so the test holds in
        // whatever time zone it runs: 21:00 on 5 January is already 6 January at UTC+3.
        QCOMPARE(shown, formatDate(convertUtcToLocal(source), withTime));
        // Checks the presence of a time separately from formatDate(), on the colon between hours
        // and minutes.
        QCOMPARE(shown.contains(u':'), withTime);
    }

    // The sheet's pages ask for the normalised key; a member without an id is shown but cannot be tapped.
    void membersPagesLoadAndFail()
    {
        // The second user has only a name, which covers a row lacking both id and date. The
        // handler ignores the request, so it would answer any key with the same two users.
        _f->site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/list-members"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"users":[
                {"id":4,"display_name":"Ana","avatar_url":"http:\/\/127.0.0.1:9\/a.png","added_at":"2026-01-05 21:00:00"},
                {"display_name":"Sin id"}],"has_more":false,"limit":100})");
        });
        LibraryEntryListMembersSheet sheet(u" LIKES "_s, 5);
        // Watches the model's signals and indexes during the whole reload and reports a broken one
        // as a test failure. Declared after the sheet, it is destroyed before the model it looks
        // at.
        QAbstractItemModelTester tester(sheet.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        sheet.pages()->reload();
        QTRY_VERIFY(!sheet.pages()->loading());
        QCOMPARE(_f->requests(u"/library/5/list-members").constFirst().rawQuery, "list_key=likes&limit=100&offset=0");
        QCOMPARE(sheet.pages()->rowCount(), 2);
        QCOMPARE(sheet.pages()->row(0).title, u"Ana"_s);
        QCOMPARE(sheet.pages()->row(0).userId, 4);
        QVERIFY(!sheet.pages()->row(0).subtitle.isEmpty());
        // A missing id is reported as 0, the value that marks a row as not tappable.
        QCOMPARE(sheet.pages()->row(1).userId, 0);
        QCOMPARE(sheet.pages()->row(1).subtitle, QString());

        // A key that is no system list fails at once with the site's own words.
        LibraryEntryListMembersSheet other(u"custom_3"_s, 5);
        // The route above would return two users for this key too, so the error text below has to
        // come from the sheet's own check of the key.
        other.pages()->reload();
        QTRY_VERIFY(!other.pages()->loading());
        QCOMPARE(other.pages()->errorText(), u"Lista no válida"_s);
        QCOMPARE(other.title(), u"custom_3"_s);
    }

    // ---- The watch dates sheet ----

    // With 45 watches: 20, 20 and 5 as the member scrolls within 200 px of the end, then nothing more.
    void watchesPageAsTheMemberScrolls()
    {
        _log.watches = WatchLog::generated(45);
        auto panel = watchedPanel();
        panel->reload();
        // loading() must be true as soon as reload() returns. Otherwise the waits for !loading()
        // in these tests would pass at once, before any row had arrived.
        QVERIFY(panel->loading());
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(panel->rows().size(), 20);
        QCOMPARE(panel->totalPages(), 3);
        // The arguments are the scroll position and its largest value. Position 0 of 1000 is 1000
        // px from the end, far outside the 200 px limit, so the count stays at the first load.
        panel->scrolled(0, 1000);
        QCOMPARE(sent(u"/library/5/watches"_s), 1);
        // 1000 - 801 leaves 199 px, just inside the limit, so page 2 is requested before the call
        // returns.
        panel->scrolled(801, 1000);
        QVERIFY(panel->loadingMore());
        // A second movement while the page loads asks for nothing more.
        panel->scrolled(900, 1000);
        QTRY_VERIFY(!panel->loadingMore());
        QCOMPARE(panel->rows().size(), 40);
        panel->scrolled(2000, 2000);
        QTRY_COMPARE(panel->rows().size(), 45);
        // All 45 rows are loaded by now, so reaching the end again must not ask for a page 4.
        panel->scrolled(3000, 3000);
        QCOMPARE(sent(u"/library/5/watches"_s), 3);
        QStringList pages;
        for (const RecordedRequest &request : _f->requests(u"/library/5/watches"))
            pages.append(QString::fromLatin1(request.rawQuery));
        QCOMPARE(pages, (QStringList {u"page=1&per_page=20"_s, u"page=2&per_page=20"_s, u"page=3&per_page=20"_s}));
        // Id 144 is 100 + 44, the last watch of the log, so page 3 was appended at the end and the
        // site's order kept.
        QCOMPARE(panel->rows().constLast().toMap().value(u"id"_s), 144);
    }

    // Rows that do not fill the sheet leave no scroll at all: the next page is asked for by itself.
    void watchesFillTheSheetByThemselves()
    {
        _log.watches = WatchLog::generated(25);
        auto panel = watchedPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        // A largest position of 0 means that there is nothing to scroll. The distance to the end
        // is then 0 as well, which is within the limit and brings the remaining 5 rows.
        panel->scrolled(0, 0);
        QTRY_COMPARE(panel->rows().size(), 25);
    }

    // The checks look at the loaded rows: the same day (at any time) or a second dateless watch is refused at
    // once and sends nothing; otherwise the day travels as year-month-day or null.
    void loggingChecksTheLoadedRows_data()
    {
        QTest::addColumn<QList<Watch>>("rows");
        QTest::addColumn<bool>("dateless");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QByteArray>("body");
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // The stored value has a time while the panel's chosen day has none, so the refusal works
        // only if the comparison is made on the day alone.
        const QList<Watch> todayAtNight {{7, QString(today + u" 23:10:00"_s)}};
        const QList<Watch> withDateless {{7, QJsonValue::Null}, {8, u"2020-05-01"_s}};
        QTest::newRow("same day at another time") << todayAtNight << false
                                                  << u"You already have a watch on that "
                                                     "date for this entry."_s
                                                  << QByteArray();
        QTest::newRow("second dateless watch")
            << withDateless << true
            << u"You already have a watch without a date for this entry. You can't save two dateless watches for "
               "the same title."_s
            << QByteArray();
        // A dateless watch blocks only another dateless one. The 2020 watch is on a different day,
        // so today goes through and appears in the body without a time.
        QTest::newRow("a date beside a dateless watch")
            << withDateless << false << QString() << QByteArray("{\"watched_at\":\"" + today.toLatin1() + "\"}");
        QTest::newRow("dateless beside dated watches")
            << todayAtNight << true << QString() << QByteArray(R"({"watched_at":null})");
    }
    void loggingChecksTheLoadedRows()
    {
        QFETCH(QList<Watch>, rows);
        QFETCH(bool, dateless);
        QFETCH(QString, refusal);
        _log.watches = rows;
        // Stores the watch as the site would, so the reload that follows a successful POST finds
        // it in the log.
        _f->site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/watches"), [this](const RecordedRequest &) {
            _log.watches.prepend({99, QDate::currentDate().toString(Qt::ISODate)});
            return ScriptedResponse::json(200, R"({"success":true,"id":99})");
        });
        auto panel = watchedPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        if (dateless)
            panel->toggleDontRememberDate();
        QCOMPARE(panel->hasSelectedDate(), !dateless);
        panel->addWatch();
        // The refusal must be on screen as soon as addWatch() returns, since it is decided from
        // the rows already loaded; hence no waiting here.
        if (!refusal.isEmpty()) {
            QCOMPARE(snack(), refusal);
            QCOMPARE(_kit->snackBar()->type(), QVariant(-1));
            QVERIFY(!panel->busy());
            // Gives a request sent by mistake time to reach the site. The single request counted
            // is the GET of the first load.
            letTimePass(100);
            QCOMPARE(sent(u"/library/5/watches"_s), 1);
            return;
        }
        // Both hold from the moment of the tap: the panel is busy and the day can't be changed
        // while its watch is being saved.
        QVERIFY(panel->busy());
        QVERIFY(!panel->canPickDate());
        // The change action runs last, so once it has been counted the POST is certain to be among
        // the recorded requests.
        QTRY_COMPARE(_changes, 1);
        QByteArray body;
        // The GET requests of the two loads share this path, so the POST is picked out by its
        // method. Its body is compared byte for byte.
        for (const RecordedRequest &request : _f->requests(u"/library/5/watches")) {
            if (request.method == "POST")
                body = request.body;
        }
        QTEST(body, "body");
    }

    // After a logged watch: "Watch logged", page 1 again, then the change action; the day stays chosen, so a
    // second tap is refused once the list is in.
    void aLoggedWatchReloadsAndKeepsTheDay()
    {
        _f->site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/watches"), [this](const RecordedRequest &) {
            _log.watches.prepend({99, QDate::currentDate().toString(Qt::ISODate)});
            return ScriptedResponse::json(200, R"({"success":true,"id":99})");
        });
        auto panel = watchedPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(panel->rows().size(), 0);
        panel->addWatch();
        QTRY_COMPARE(_changes, 1);
        QCOMPARE(panel->rows().size(), 1);
        QCOMPARE(panel->selectedDate(), QDate::currentDate());
        // The three requests are the first load, the POST and the reload, in that order, which is
        // why the body is read at index 1.
        QCOMPARE(_f->requests(u"/library/5/watches").size(), 3);
        QCOMPARE(_f->requests(u"/library/5/watches").at(1).body,
                 QByteArray("{\"watched_at\":\"" + QDate::currentDate().toString(Qt::ISODate).toLatin1() + "\"}"));
        QCOMPARE(snack(), u"Watch logged"_s);
        // Clears "Watch logged" first, so the text read after the second tap can only come from
        // that tap.
        _kit->snackBar()->dismiss();
        panel->addWatch();
        QCOMPARE(snack(), u"You already have a watch on that date for this entry."_s);
        QCOMPARE(_changes, 1);
    }

    // The picker offers 1 January 1900 to today and opens on the chosen day, or today for a later one;
    // switching "I don't remember the date" off always comes back to today.
    void pickerRangeAndTheWayBackToToday()
    {
        auto panel = watchedPanel();
        const QDate today = QDate::currentDate();
        QCOMPARE(panel->firstDate(), QDate(1900, 1, 1));
        QCOMPARE(panel->lastDate(), today);
        QCOMPARE(panel->pickerInitialDate(), today);
        // A day outside the range is moved to the nearest end, not ignored: 1850 becomes 1 January
        // 1900, and three days ahead becomes today.
        panel->pickDate(QDate(1850, 6, 1));
        QCOMPARE(panel->selectedDate(), QDate(1900, 1, 1));
        panel->pickDate(today.addDays(3));
        QCOMPARE(panel->selectedDate(), today);
        // A day other than today is needed from here on; otherwise the last check couldn't tell a
        // return to today from a return to the earlier choice.
        panel->pickDate(QDate(2001, 9, 9));
        QCOMPARE(panel->pickerInitialDate(), QDate(2001, 9, 9));
        QVERIFY(panel->canPickDate());
        panel->toggleDontRememberDate();
        QVERIFY(!panel->hasSelectedDate());
        QVERIFY(!panel->canPickDate());
        QCOMPARE(panel->dateButtonLabel(), QString());
        // The date button does nothing without a day.
        panel->pickDate(QDate(2002, 1, 1));
        QVERIFY(!panel->hasSelectedDate());
        // 9 September 2001 was chosen before the day was switched off, and it must not come back.
        panel->toggleDontRememberDate();
        QCOMPARE(panel->selectedDate(), today);
    }

    // Deleting asks first; a failed deletion says so and changes nothing, a refused question sends nothing.
    void deletingAsksAndReportsFailures_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("snackText");
        QTest::addColumn<int>("changes");
        QTest::newRow("deleted") << true << ScriptedResponse::json(200, R"({"success":true,"deleted":true})")
                                 << u"Watch deleted"_s << 1;
        QTest::newRow("refused by the site") << true << ScriptedResponse::error(404, "watch_not_found", "Not found")
                                             << u"The operation could not be completed. Please try again later."_s << 0;
        // Here the test returns before the snack bar text and the change count are compared; the
        // row only proves that no DELETE is sent.
        QTest::newRow("not confirmed") << false << ScriptedResponse::json(200, R"({"success":true})") << QString() << 0;
    }
    void deletingAsksAndReportsFailures()
    {
        QFETCH(bool, confirm);
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, snackText);
        QFETCH(int, changes);
        _log.watches = {{7, u"2024-03-07"_s}, {8, QJsonValue::Null}};
        // Watch 7 is first in the log and is removed only when the scripted answer is a success,
        // so a reload after a refusal would still find both watches.
        _f->site.routePattern("DELETE", SiteDouble::apiPath(u"/watches/{}"), [this, answer](const RecordedRequest &) {
            if (answer.status == 200)
                _log.watches.removeFirst();
            return answer;
        });
        auto panel = watchedPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(titlesOf(panel->rows(), u"label"_s).at(1), u"No date"_s);
        // The question is raised before deleteWatch() returns, so the dialog can be inspected
        // without waiting. Nothing is sent until finish(true) answers it.
        panel->deleteWatch(7);
        QCOMPARE(_dialogs.size(), 1);
        QCOMPARE(_dialogs.first()->title(), u"Delete"_s);
        QCOMPARE(_dialogs.first()->message(), u"Delete this watch?"_s);
        QCOMPARE(_dialogs.first()->confirmLabel(), u"Delete"_s);
        QVERIFY(_dialogs.first()->destructive());
        _dialogs.first()->finish(confirm);
        if (!confirm) {
            letTimePass(200);
            QCOMPARE(sent(u"/watches/7"_s), 0);
            return;
        }
        QTRY_COMPARE(sent(u"/watches/7"_s), 1);
        QTRY_COMPARE(snack(), snackText);
        // For the refused row the expected count is 0 and this passes at once; for the deleted row
        // it waits until the change action has run.
        QTRY_COMPARE(_changes, changes);
        // Checked without waiting, which relies on the list having been reloaded before the change
        // action runs: 1 row after a deletion, 2 after a refusal.
        QCOMPARE(panel->rows().size(), confirm && answer.status == 200 ? 1 : 2);
    }

    // Page-1 failures: the error panel without rows, the rows kept with them; a further page's failure is a
    // snack bar and scrolling again retries.
    void watchLoadFailures()
    {
        _log.watches = WatchLog::generated(30);
        auto panel = watchedPanel();
        // Replaces the answer to a single GET; the requests after it go back to _log.
        _f->site.routeOnce("GET", SiteDouble::apiPath(u"/library/5/watches"), ScriptedResponse::raw(500, "down"));
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(panel->errorText(), userFacingNetworkError());
        panel->reload();
        QTRY_COMPARE(panel->rows().size(), 20);
        QCOMPARE(panel->errorText(), QString());
        _f->site.routeOnce("GET", SiteDouble::apiPath(u"/library/5/watches"),
                           ScriptedResponse::error(400, "rest_invalid_param", "Página fuera de rango"));
        // With 20 of 30 rows loaded this asks for page 2, which takes the scripted 400.
        panel->scrolled(0, 0);
        QTRY_VERIFY(!panel->loadingMore());
        QVERIFY(!snack().isEmpty());
        QCOMPARE(_kit->snackBar()->type(), QVariant(-1));
        QCOMPARE(panel->rows().size(), 20);
        // The same movement asks for page 2 again, so the failure must neither leave the panel
        // stuck in loadingMore() nor count the page as loaded. 20 + 10 makes 30.
        panel->scrolled(0, 0);
        QTRY_COMPARE(panel->rows().size(), 30);
        // A failed reload with rows on screen keeps them.
        _f->site.routeOnce("GET", SiteDouble::apiPath(u"/library/5/watches"), ScriptedResponse::raw(500, "down"));
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        // The rows of page 2 stay too: the old list may be replaced only once a new page 1 has
        // arrived.
        QCOMPARE(panel->rows().size(), 30);
    }

    // A reset while a further page is on its way: the old page is not appended to the new list.
    void aStaleFurtherPageIsDropped()
    {
        _log.watches = WatchLog::generated(30);
        auto panel = watchedPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        // The answer is built now, while the log still holds 30 watches, so it carries the 10 rows
        // of the old page 2 even though the log is cut to 3 before it is delivered.
        _f->site.routeOnce("GET", SiteDouble::apiPath(u"/library/5/watches"),
                           _log.answer([] {
                                   RecordedRequest request;
                                   request.rawQuery = "page=2&per_page=20";
                                   return request;
                               }())
                               .after(400ms));
        panel->scrolled(0, 0);
        QVERIFY(panel->loadingMore());
        // The site's list shrinks while page 2 is still on its way; the reload below then reads
        // these 3 rows.
        _log.watches = WatchLog::generated(3);
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(panel->rows().size(), 3);
        // Waits past the 400 ms delay so that the old page has really arrived. Had it been
        // appended, there would be 13 rows.
        letTimePass(600);
        QCOMPARE(panel->rows().size(), 3);
    }

    // Closing the sheet while its requests run drops their answers: no snack bar, no change action; a sheet
    // deleted meanwhile does not crash.
    void closingDropsAnswers()
    {
        _f->site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/watches"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"id":99})").after(300ms);
        });
        auto panel = watchedPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        // The log is empty, so the check for the same day lets this through and the POST is under
        // way when the panel closes.
        panel->addWatch();
        panel->close();
        // Closing does not call back the request: the load and the POST both reach the site, and
        // only the answer to the POST is ignored.
        QTRY_COMPARE(sent(u"/library/5/watches"_s), 2);
        letTimePass(600);
        QVERIFY(snack().isEmpty());
        QCOMPARE(_changes, 0);

        auto deleted = watchedPanel();
        // The rows do not matter here. The 200 ms delay makes the answer arrive after the panel
        // has been destroyed.
        _f->site.routeOnce("GET", SiteDouble::apiPath(u"/library/5/watches"), _log.answer({}).after(200ms));
        deleted->reload();
        // From here on the panel is gone while its request is still open; a callback that touched
        // it would run during the wait below.
        deleted.reset();
        letTimePass(400);
    }

    // The site never answers: the sheet stops waiting and says it could not connect.
    void aHangingLoadTimesOut()
    {
        _f->site.routeOnce("GET", SiteDouble::apiPath(u"/library/5/watches"), ScriptedResponse::hang());
        auto panel = watchedPanel();
        panel->reload();
        // The panel gives up after its own 1500 ms, so 5000 ms leaves room on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->loading(), 5000);
        QCOMPARE(panel->errorText(), userFacingNetworkError());
    }

    // ---- The custom lists sheet ----

    void customListsShowTheMembersOwnLists()
    {
        _f->site.route("GET", SiteDouble::apiPath(u"/lists"),
                       listsAnswer({listJson(1, u"likes"_s, u"Me gusta"_s, true, 4, true),
                                    listJson(2, u"custom_2"_s, u"Noches"_s, false, 2, true, u" Para ver con calma. "_s),
                                    listJson(3, u"watched"_s, u"Vistas"_s, true, 1, false),
                                    listJson(4, u"custom_4"_s, u"Ciclo Erice"_s, false, 0, false)}));
        auto panel = listsPanel();
        panel->reload();
        QVERIFY(panel->loading());
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(_f->requests(u"/lists").constLast().rawQuery, "entry_id=5");
        // Lists 1 and 3 are system lists and must be missing, even though list 1 contains the
        // entry. The other two keep the site's order.
        QCOMPARE(titlesOf(panel->rows()), (QStringList {u"Noches"_s, u"Ciclo Erice"_s}));
        QCOMPARE(titlesOf(panel->rows(), u"description"_s), (QStringList {u"Para ver con calma."_s, QString()}));
        QCOMPARE(titlesOf(panel->rows(), u"checked"_s), (QStringList {u"true"_s, u"false"_s}));
    }

    void customListsWithNoneAndAFailedLoad()
    {
        // The first load takes this failure and the second falls through to the normal route
        // below, so one panel goes from an error to a clean empty list.
        _f->site.routeOnce("GET", SiteDouble::apiPath(u"/lists"), ScriptedResponse::raw(500, "down"));
        _f->site.route("GET", SiteDouble::apiPath(u"/lists"),
                       listsAnswer({listJson(1, u"likes"_s, u"Me gusta"_s, true, 4, true)}));
        auto panel = listsPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(panel->errorText(), userFacingNetworkError());
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        QCOMPARE(panel->errorText(), QString());
        // The site's only list is a system one, so no rows and no error text is the correct result
        // of a successful load.
        QCOMPARE(panel->rows().size(), 0);
    }

    // Rows are matched by id; the count moves by the site's "added" and never below zero.
    void customListToggleAppliesTheAnswer_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("countAfter");
        QTest::addColumn<QString>("snackText");
        // The entry wasn't in the list and now is, so 2 becomes 3.
        QTest::newRow("added") << false << 2 << true << 3 << u"Added to Noches"_s;
        QTest::newRow("removed") << true << 2 << false << 1 << u"Removed from Noches"_s;
        // Removing would take the count from 0 to -1; it has to stop at 0.
        QTest::newRow("ticked with no count, removed") << true << 0 << false << 0 << u"Removed from Noches"_s;
        // The row was already ticked and the site still answers "added", so nothing has changed
        // and the count stays at 2. The count follows the change of state, not the number of taps.
        QTest::newRow("ticked and added again") << true << 2 << true << 2 << u"Added to Noches"_s;
    }
    void customListToggleAppliesTheAnswer()
    {
        QFETCH(bool, ticked);
        QFETCH(int, count);
        QFETCH(bool, added);
        _f->site.route("GET", SiteDouble::apiPath(u"/lists"),
                       listsAnswer({listJson(2, u"custom_2"_s, u"Noches"_s, false, count, ticked),
                                    listJson(3, u"custom_3"_s, u"Otra"_s, false, 1, false)}));
        // The delay keeps the first toggle open long enough for the second one to meet a busy row.
        _f->site.route(
            "POST", SiteDouble::apiPath(u"/lists/custom_2/toggle"),
            ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"added"_s, added}}).after(100ms));
        auto panel = listsPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        panel->toggle(2);
        // The tick does not move ahead of the site: while the request runs the row is busy and
        // shows its old state.
        QCOMPARE(panel->rows().at(0).toMap().value(u"busy"_s), true);
        QCOMPARE(panel->rows().at(0).toMap().value(u"checked"_s), ticked);
        // Ignored because the row is busy. Sent as a second request, it would raise the toggle
        // count checked below to 2.
        panel->toggle(2);
        QTRY_COMPARE(panel->rows().at(0).toMap().value(u"busy"_s), false);
        QCOMPARE(sent(u"/lists/custom_2/toggle"_s), 1);
        QCOMPARE(panel->rows().at(0).toMap().value(u"checked"_s), added);
        QTEST(panel->rows().at(0).toMap().value(u"entryCount"_s).toInt(), "countAfter");
        QCOMPARE(panel->rows().at(1).toMap().value(u"entryCount"_s), 1);
        QTEST(snack(), "snackText");
        QCOMPARE(_changes, 1);
    }

    // A toggle that may have reached the site unanswered reads the lists again; a refusal only says so.
    void customListToggleFailures_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<int>("listLoads");
        // A 403 is a definite answer, so the tick on screen is still right and the lists are
        // loaded only once.
        QTest::newRow("refused") << ScriptedResponse::error(403, "rest_forbidden", "No") << 1;
        // Without an answer nobody knows whether the site applied the toggle, so a second load
        // fetches the true state. The time-out below is the same case.
        QTest::newRow("connection reset") << ScriptedResponse::reset() << 2;
        QTest::newRow("time-out") << ScriptedResponse::hang() << 2;
    }
    void customListToggleFailures()
    {
        QFETCH(ScriptedResponse, answer);
        // Warnings fail a test here, so the one expected from a reset connection is announced
        // beforehand. Only that row does it, since an announced message that never comes is a
        // failure too.
        if (QByteArrayView(QTest::currentDataTag()) == "connection reset")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed without an answer"_s));
        _f->site.route("GET", SiteDouble::apiPath(u"/lists"),
                       listsAnswer({listJson(2, u"custom_2"_s, u"Noches"_s, false, 2, false)}));
        _f->site.route("POST", SiteDouble::apiPath(u"/lists/custom_2/toggle"), answer);
        auto panel = listsPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        panel->toggle(2);
        QTRY_VERIFY_WITH_TIMEOUT(!snack().isEmpty(), 5000);
        QCOMPARE(_kit->snackBar()->type(), QVariant(-1));
        // Lets the second load, where there is one, finish before requests are counted and the row
        // is read.
        QTRY_VERIFY(!panel->loading());
        // QTEST needs the value to have the type of its column, so the qsizetype count is cast to
        // int.
        QTEST(int(sent(u"/lists"_s)), "listLoads");
        QCOMPARE(panel->rows().at(0).toMap().value(u"checked"_s), false);
        QCOMPARE(panel->rows().at(0).toMap().value(u"busy"_s), false);
        QCOMPARE(_changes, 0);
    }

    // "Manage lists" opens the own profile at the Lists tab; coming back reloads and runs the change action.
    void manageListsReloadsOnReturn()
    {
        // Shared with the route's lambda, so the list appended further down appears in the next
        // answer without a new route.
        auto lists
            = std::make_shared<QJsonArray>(QJsonArray {listJson(2, u"custom_2"_s, u"Noches"_s, false, 2, false)});
        _f->site.route("GET", SiteDouble::apiPath(u"/lists"),
                       [lists](const RecordedRequest &) { return listsAnswer(*lists); });
        auto panel = listsPanel();
        QList<int> tabs;
        auto closeProfile = std::make_shared<QTimer>();
        closeProfile->setSingleShot(true);
        // Plays the profile page: it notes the requested tab, and its task ends when the timer
        // fires 200 ms later, which the panel takes as the member coming back.
        panel->setProfileOpener([&tabs, closeProfile](int tab) -> QCoro::Task<> {
            tabs.append(tab);
            closeProfile->start(200);
            co_await qCoro(*closeProfile).waitForTimeout();
        });
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        lists->append(listJson(5, u"custom_5"_s, u"Nueva"_s, false, 0, false));
        panel->openManageLists();
        QCOMPARE(tabs, QList<int> {4});
        // The profile is still open at this point, so the lists must not have been read again yet.
        QCOMPARE(sent(u"/lists"_s), 1);
        QTRY_COMPARE(_changes, 1);
        QCOMPARE(sent(u"/lists"_s), 2);
        QCOMPARE(titlesOf(panel->rows()), (QStringList {u"Noches"_s, u"Nueva"_s}));
    }

    void aClosedCustomListsSheetDropsItsAnswers()
    {
        _f->site.route("GET", SiteDouble::apiPath(u"/lists"),
                       listsAnswer({listJson(2, u"custom_2"_s, u"Noches"_s, false, 2, false)}));
        _f->site.route("POST", SiteDouble::apiPath(u"/lists/custom_2/toggle"),
                       ScriptedResponse::json(200, R"({"success":true,"added":true})").after(300ms));
        auto panel = listsPanel();
        panel->reload();
        QTRY_VERIFY(!panel->loading());
        // The toggle is on its way when the panel closes. As with the watch dates it still reaches
        // the site, but its answer 300 ms later may show no snack bar and run no change action.
        panel->toggle(2);
        panel->close();
        QTRY_COMPARE(sent(u"/lists/custom_2/toggle"_s), 1);
        letTimePass(600);
        QVERIFY(snack().isEmpty());
        QCOMPARE(_changes, 0);
    }
};

// Q_OBJECT is used inside a .cpp here, so the .moc include has to follow the class definition; Qt
// Test finds the private slots through the meta-object it supplies.
REELMONDE_TEST_CASE(TestEntryListSheets)
#include "test_entry_list_sheets.moc"
