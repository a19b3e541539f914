/*
 * Tests the state behind three profile sheets without any QML: a scripted site answers their
 * requests, and the tests read rows, titles, texts and the requests that were sent. Most tests
 * follow one path: create a SignedInMember, script its site's routes, set the sheet's inputs,
 * start it and wait until loading ends. The member is created before the sheet, so it is also
 * destroyed after it. Pure text functions are called directly, with data rows that give the
 * expected line.
 */
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "page/profile/blocked_users_sheet.h"
#include "page/profile/follow_list_sheet.h"
#include "page/profile/soulmates_list_sheet.h"
#include "support/fail_on_warnings.h"
#include "support/signed_in_member.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "widget/member/soulmate_affinity_line.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// These types are used as columns of test data: the response in failedFirstPageShowsItsText, the
// two optionals in affinityLines. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ScriptedResponse)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A follow list of `total` members served `limit` at a time from the requested offset.
ScriptedResponse followPage(const RecordedRequest &request, int total, int limit)
{
    // A request without an offset reads as 0, the first page.
    const int offset = request.queryValue(u"offset"_s).toInt();
    QJsonArray users;
    for (int i = offset; i < qMin(total, offset + limit); ++i)
        users.append(QJsonObject {{u"user_id"_s, i + 10},
                                  {u"username"_s, u"member%1"_s.arg(i)},
                                  {u"display_name"_s, u"Member %1"_s.arg(i)},
                                  {u"created_at"_s, u"2026-02-01 10:00:00"_s}});
    return ScriptedResponse::json(200,
                                  QJsonObject {{u"success"_s, true},
                                               {u"users"_s, users},
                                               {u"total"_s, total},
                                               {u"limit"_s, limit},
                                               {u"offset"_s, offset},
                                               {u"has_more"_s, offset + limit < total}});
}

// Keeps the order of arrival, so a comparison catches pages that were repeated, skipped or out of
// order.
QList<int> offsetsOf(const QList<RecordedRequest> &requests)
{
    QList<int> offsets;
    for (const RecordedRequest &request : requests)
        offsets.append(request.queryValue(u"offset"_s).toInt());
    return offsets;
}

} // namespace

// The follow, blocked and soulmates sheets against a scripted site: paging by the answer's limit until
// "has_more" ends, the date line, the row reader, the empty and error texts, the soulmate line and the
// eligibility texts.
class TestProfileSheets : public QObject
{
    Q_OBJECT

    static const S &s() { return *S::current(); }

private Q_SLOTS:
    // A warning that a test does not announce beforehand makes it fail, which is why the "no
    // connection" row below has to expect its message.
    void init() { failOnUnexpectedWarnings(); }

    void followListPagesByTheAnswersLimit_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("offsets");
        // The third page ends the run: offset 100 plus 50 is 150, which is not below 120.
        QTest::newRow("120 by 50") << 120 << 50 << QList<int> {0, 50, 100};
        // The sheet asks for 50 and the site gives 20, so the next offsets must be 20 and 40.
        // Stepping by the requested 50 would skip 25 members.
        QTest::newRow("the site's own limit") << 45 << 20 << QList<int> {0, 20, 40};
        QTest::newRow("one page") << 7 << 50 << QList<int> {0};
        // An empty list still costs one request, since the sheet learns that it is empty from the
        // answer.
        QTest::newRow("none") << 0 << 50 << QList<int> {0};
    }
    void followListPagesByTheAnswersLimit()
    {
        QFETCH(int, total);
        QFETCH(int, limit);
        QFETCH(QList<int>, offsets);
        SignedInMember m(1);
        m.site.routePattern(
            "GET", SiteDouble::apiPath(u"/followers/{}"),
            [total, limit](const RecordedRequest &request) { return followPage(request, total, limit); });
        FollowListSheet sheet;
        sheet.setMode(FollowListSheet::Mode::Followers);
        sheet.setMemberId(5);
        sheet.start();
        QVERIFY(sheet.pages());
        // Watches the model for the rest of the test and fails it if rows are added without the
        // proper signals or if indexes do not agree.
        QAbstractItemModelTester tester(sheet.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(!sheet.pages()->loading());
        while (sheet.pages()->hasMore()) {
            const qsizetype before = m.site.requests().size();
            // Far from the end nothing loads; within 160 px of it the next page does.
            sheet.pages()->scrolled(100, 400);
            QCOMPARE(m.site.requests().size(), before);
            sheet.pages()->scrolled(250, 400);
            QTRY_VERIFY(!sheet.pages()->loadingMore());
        }
        QCOMPARE(offsetsOf(m.site.requestsTo(SiteDouble::apiPath(u"/followers/5"))), offsets);
        // The requested limit is 50 in every row, whatever limit the site then answers with.
        QCOMPARE(m.site.requestsTo(SiteDouble::apiPath(u"/followers/5")).value(0).queryValue(u"limit"_s), u"50"_s);
        // Together with the offsets this shows that the pages joined without lost or doubled rows.
        QCOMPARE(sheet.pages()->rowCount(), total);
        QCOMPARE(sheet.title(), s().followersPageTitle());
    }

    // A limit below 1 counts as the default, so an answer of "limit" 0 with more pages never asks the same
    // offset again.
    void limitBelowOneCountsAsTheDefault()
    {
        SignedInMember m(1);
        m.site.routePattern("GET", SiteDouble::apiPath(u"/following/{}"), [](const RecordedRequest &request) {
            const int offset = request.queryValue(u"offset"_s).toInt();
            return ScriptedResponse::json(
                200,
                QJsonObject {{u"success"_s, true},
                             {u"users"_s, QJsonArray {QJsonObject {{u"user_id"_s, offset + 1}}}},
                             {u"limit"_s, 0},
                             {u"has_more"_s, offset < 50}});
        });
        FollowListSheet sheet;
        sheet.setMode(FollowListSheet::Mode::Following);
        sheet.setMemberId(5);
        sheet.start();
        QTRY_VERIFY(!sheet.pages()->loading());
        sheet.pages()->loadMore();
        QTRY_VERIFY(!sheet.pages()->loadingMore());
        // The first page held one row, yet the next offset is 50: the step is the default limit
        // and not the number of rows received.
        QCOMPARE(offsetsOf(m.site.requestsTo(SiteDouble::apiPath(u"/following/5"))), (QList<int> {0, 50}));
        QCOMPARE(sheet.title(), s().followingPageTitle());
    }

    // Each newRow() stores its own copy of the map, so `row` can be changed and used again for the
    // next case.
    void rowsAndDateLines_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        const QVariantMap base {{u"user_id"_s, 7}, {u"username"_s, u"ana"_s}, {u"display_name"_s, u"Ana M"_s}};
        QVariantMap row = base;
        row.insert(u"created_at"_s, u"2026-02-01 10:00:00"_s);
        // "=" marks a site time the row shows in the member's format with the time.
        QTest::newRow("a date") << row << 7 << u"Ana M"_s << u"=2026-02-01 10:00:00"_s;
        // The zero date, blank text and a missing field all give an empty line, while text that is
        // no date is shown unchanged. The difference matters: an unreadable value is not dropped.
        row.insert(u"created_at"_s, u"0000-00-00 00:00:00"_s);
        QTest::newRow("the zero date") << row << 7 << u"Ana M"_s << QString();
        row.insert(u"created_at"_s, u"  "_s);
        QTest::newRow("blank") << row << 7 << u"Ana M"_s << QString();
        QTest::newRow("absent") << base << 7 << u"Ana M"_s << QString();
        row.insert(u"created_at"_s, u"last spring"_s);
        QTest::newRow("no date text: as written") << row << 7 << u"Ana M"_s << u"last spring"_s;
        // An empty display name must fall back to the username, and a missing id must read as 0.
        QVariantMap nameless {{u"username"_s, u"ana"_s}, {u"display_name"_s, QString()}};
        QTest::newRow("no display name, no id") << nameless << 0 << u"ana"_s << QString();
    }
    void rowsAndDateLines()
    {
        QFETCH(QVariantMap, row);
        QFETCH(int, userId);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        SignedInMember m(1);
        // The expected text is worked out here and not in the data function, because the format
        // depends on the member, who exists only from the line above. Using the same helpers as
        // the app keeps the test independent of the machine's time zone.
        if (subtitle.startsWith(u'='))
            subtitle = formatDate(convertUtcToLocal(subtitle.mid(1)), true);
        const ReelmondeSheetUserRowData data = FollowListSheet::parseFollowUser(row);
        QCOMPARE(data.userId, userId);
        QCOMPARE(data.title, title);
        QCOMPARE(data.subtitle, subtitle);
    }

    // Member 1 is signed in, so id 1 selects the "You" texts and id 5 the "This user" texts.
    void emptyTexts_data()
    {
        QTest::addColumn<bool>("followers");
        QTest::addColumn<int>("memberId");
        QTest::addColumn<QString>("text");
        QTest::newRow("own followers") << true << 1 << u"You have no followers yet"_s;
        QTest::newRow("own following") << false << 1 << u"You are not following anyone yet"_s;
        QTest::newRow("another member's followers") << true << 5 << u"This user has no followers yet"_s;
        QTest::newRow("another member's following") << false << 5 << u"This user is not following anyone yet"_s;
    }
    void emptyTexts()
    {
        QFETCH(bool, followers);
        QFETCH(int, memberId);
        QFETCH(QString, text);
        SignedInMember m(1);
        const auto mode = followers ? FollowListSheet::Mode::Followers : FollowListSheet::Mode::Following;
        QCOMPARE(FollowListSheet::followSheetEmptyTitle(mode, memberId), text);
        // Signed out, even one's own id reads as another member's.
        m.state->setAuthToken({});
        QVERIFY(FollowListSheet::followSheetEmptyTitle(mode, memberId).startsWith(u"This user"_s));
    }

    void blockedSheetsListTheirSide_data()
    {
        QTest::addColumn<BlockedUsersSheet::Mode>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        QTest::newRow("blocked by me") << BlockedUsersSheet::Mode::BlockedByMe << u"/blocked-users"_s << u"Blocked"_s
                                       << u"You have not blocked any users"_s;
        QTest::newRow("blockers") << BlockedUsersSheet::Mode::BlockedMe << u"/blocked-by-users"_s << u"Blockers"_s
                                  << u"Nobody has blocked you"_s;
    }
    void blockedSheetsListTheirSide()
    {
        QFETCH(BlockedUsersSheet::Mode, mode);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, empty);
        SignedInMember m(1);
        // The answer has no "limit" or "total", so the sheet must cope without them. With
        // "has_more" false exactly one request is expected.
        m.site.route("GET", SiteDouble::apiPath(path),
                     ScriptedResponse::json(200, QByteArray(R"({"success":true,"users":[],"has_more":false})")));
        BlockedUsersSheet sheet;
        sheet.setMode(mode);
        sheet.start();
        QTRY_VERIFY(!sheet.pages()->loading());
        QCOMPARE(m.site.requestsTo(SiteDouble::apiPath(path)).size(), 1);
        QCOMPARE(sheet.pages()->rowCount(), 0);
        QCOMPARE(sheet.title(), title);
        QCOMPARE(sheet.emptyTitle(), empty);
    }

    // In both rows the sheet shows a text of the app. The site's own message, "Not yours to see",
    // must not appear.
    void failedFirstPageShowsItsText_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("the site's refusal") << ScriptedResponse::error(403, "rest_forbidden", "Not yours to see")
                                            << u"You do not have permission to do this"_s;
        QTest::newRow("no connection") << ScriptedResponse::reset() << u"An error has occurred. Please try again"_s;
    }
    void failedFirstPageShowsItsText()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, text);
        SignedInMember m(1);
        m.site.route("GET", SiteDouble::apiPath(u"/followers/5"), answer);
        // A dropped connection logs a warning, which has to be announced before the request
        // starts. It is announced for that row alone, since Qt Test also fails a test whose
        // expected message does not come.
        if (answer.behaviour != ScriptedResponse::Behaviour::Answer)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed without an answer"_s));
        FollowListSheet sheet;
        // setMode() is not called, so this also relies on Followers being the default mode: the
        // route above answers "/followers/5".
        sheet.setMemberId(5);
        sheet.start();
        QTRY_VERIFY(!sheet.pages()->loading());
        QCOMPARE(sheet.pages()->errorText(), text);
    }

    // One decimal is shown and a trailing zero is dropped, so 90.0 reads "90%". Without an
    // affinity there is no line even when a common count is known; a missing count reads as 0.
    void affinityLines_data()
    {
        QTest::addColumn<std::optional<double>>("affinity");
        QTest::addColumn<std::optional<int>>("common");
        QTest::addColumn<QString>("line");
        QTest::newRow("a fraction") << std::optional(87.5) << std::optional(42) << u"42 in common (87.5%)"_s;
        QTest::newRow("a whole number") << std::optional(90.0) << std::optional(42) << u"42 in common (90%)"_s;
        QTest::newRow("no affinity") << std::optional<double>() << std::optional(42) << QString();
        // 71.25 is exact in binary, so it is a true tie and must round up to 71.3. A formatter
        // that rounds ties to even would give 71.2.
        QTest::newRow("no common count") << std::optional(71.25) << std::optional<int>() << u"0 in common (71.3%)"_s;
    }
    void affinityLines()
    {
        QFETCH(std::optional<double>, affinity);
        QFETCH(std::optional<int>, common);
        QFETCH(QString, line);
        // No SignedInMember is created here, so the test loads the strings itself.
        S::load(u"en"_s);
        ReelmondeUser user;
        user.soulmateAffinity = affinity;
        user.soulmateCommonCount = common;
        QCOMPARE(soulmateAffinityLine(user), line);
    }

    // The text depends on "eligible" alone. An answer without the meta counts as eligible, and the
    // two-member row expects the threshold text as well, though there is a list to show.
    void soulmatesAndTheirEmptyTexts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("subtitle");
        const QString threshold = u"No users meet the affinity threshold yet (minimum 20 ratings in common)."_s;
        QTest::newRow("not eligible") << QByteArray(R"({"users":[],"soulmates_meta":{"eligible":false}})") << 0
                                      << u"At least 100 ratings in the library are needed to discover soulmates."_s;
        QTest::newRow("eligible, none") << QByteArray(R"({"users":[],"soulmates_meta":{"eligible":true}})") << 0
                                        << threshold;
        QTest::newRow("no meta") << QByteArray(R"({"users":[]})") << 0 << threshold;
        // The two members differ on purpose: the first has an affinity but no display name, the
        // second a display name but no affinity.
        QTest::newRow("two soulmates") << QByteArray(
            R"({"users":[{"id":4,"username":"ana","soulmate_affinity":87.5,"soulmate_common_count":42},)"
            R"({"id":5,"username":"bo","display_name":"Bo"}]})")
                                       << 2 << threshold;
    }
    void soulmatesAndTheirEmptyTexts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, rows);
        QFETCH(QString, subtitle);
        SignedInMember m(1);
        m.site.route("GET", SiteDouble::apiPath(u"/users"), ScriptedResponse::json(200, answer));
        SoulmatesSheetBodyState soulmates;
        soulmates.setMemberId(7);
        soulmates.load();
        // loading() must be true as soon as load() returns. Otherwise the wait below could pass
        // before any answer has come.
        QVERIFY(soulmates.loading());
        QTRY_VERIFY(!soulmates.loading());
        // value(0) gives an empty record when nothing was sent, so the comparisons below fail
        // cleanly instead of reading past the end.
        const RecordedRequest request = m.site.requestsTo(SiteDouble::apiPath(u"/users")).value(0);
        QCOMPARE(request.queryValue(u"user_scope"_s), u"soulmates"_s);
        QCOMPARE(request.queryValue(u"for_user_id"_s), u"7"_s);
        QCOMPARE(request.queryValue(u"per_page"_s), u"128"_s);
        QCOMPARE(request.queryValue(u"page"_s), u"1"_s);
        QCOMPARE(soulmates.errorText(), QString());
        QCOMPARE(soulmates.rows().size(), rows);
        QCOMPARE(soulmates.emptySubtitle(), subtitle);
        // The first title falls back to the username "ana". The second shows the display name "Bo"
        // and not "bo", with an empty line in place of an affinity.
        if (rows == 2) {
            const QVariantMap first = soulmates.rows().value(0).toMap();
            QCOMPARE(first.value(u"title"_s).toString(), u"ana"_s);
            QCOMPARE(first.value(u"subtitle"_s).toString(), u"42 in common (87.5%)"_s);
            QCOMPARE(soulmates.rows().value(1).toMap().value(u"title"_s).toString(), u"Bo"_s);
            QCOMPARE(soulmates.rows().value(1).toMap().value(u"subtitle"_s).toString(), QString());
        }
    }

    void soulmatesFailureAndRetry()
    {
        SignedInMember m(1);
        // The first load takes this single error; the route below then answers the second load, so
        // the same state goes from failure to success.
        m.site.routeOnce("GET", SiteDouble::apiPath(u"/users"), ScriptedResponse::error(500, "db_error", "Busy"));
        m.site.route("GET", SiteDouble::apiPath(u"/users"), ScriptedResponse::json(200, QByteArray(R"({"users":[]})")));
        SoulmatesSheetBodyState soulmates;
        soulmates.setMemberId(7);
        soulmates.load();
        QTRY_VERIFY(!soulmates.loading());
        QCOMPARE(soulmates.errorText(), s().errorApiServer());
        soulmates.load();
        QTRY_VERIFY(!soulmates.loading());
        // A successful retry must also clear the error text of the load before it.
        QCOMPARE(soulmates.errorText(), QString());
        // A hanging load gives up with the generic text.
        m.site.route("GET", SiteDouble::apiPath(u"/users"), ScriptedResponse::hang());
        // The hanging route sends no answer, so this timeout is what ends the load. At 150 ms it
        // falls well within the 5 seconds that QTRY_VERIFY waits by default.
        soulmates.setRequestTimeout(150ms);
        soulmates.load();
        QTRY_VERIFY(!soulmates.loading());
        QVERIFY(!soulmates.errorText().isEmpty());
    }
};

REELMONDE_TEST_CASE(TestProfileSheets)
#include "test_profile_sheets.moc"
