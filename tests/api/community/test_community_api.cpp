/*
 * Runs calls of the community API classes against a scripted site double and checks both what was
 * sent and what came back. A typical slot routes a prepared reply, runs the call through
 * Fixture::run, then compares the result map and the recorded request. init builds a signed-in
 * fixture before each test or data row and cleanup destroys it, so routes and recorded requests
 * start afresh. Slots ending in _data supply rows to the slot of the same name. Calls differ in
 * whether a failure carries code, statusCode or errorMessage, so the tests also assert which keys
 * are absent.
 */
#include "support/community_api_fixture.h"
#include "support/test_case.h"

#include "api/api_exception.h"
#include "api/reelmonde_activity_feeds_api.h"
#include "api/reelmonde_ads_free_api.h"
#include "api/reelmonde_badges_api.h"
#include "api/reelmonde_home_feeds_api.h"
#include "api/reelmonde_members_api.h"
#include "api/reelmonde_stripe_tickets_service.h"
#include "api/reelmonde_tickets_api.h"
#include "api/reelmonde_watch_stats_api.h"
#include "core/user_preferences.h"
#include "model/library/library_entry.h"
#include "model/profile/user_profile_watch_item.h"
#include "model/profile/user_profile_watch_stats.h"
#include "model/social/leaderboard_response.h"
#include "model/ticket/mycred_ticket_log_entry.h"
#include "model/ticket/roulette_wheel_segment.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Query = QList<std::pair<QString, QString>>;
using Fixture = CommunityApiFixture;

// Gives the nested struct a Qt meta-type, so that it can be a data column and be fetched in
// membersQuery. The macro has to stand at global scope, after the header that completes the struct
// and before the first addColumn that uses it. The Query alias needs no such line, since Qt knows
// lists and pairs of its own types.
Q_DECLARE_METATYPE(ReelmondeMembersApi::MembersQuery)

class TestCommunityApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test treats init and cleanup as reserved names: they run around each test function, and
    // around each row of a data-driven one, and are not counted as tests themselves.
    void init();
    void cleanup();

    // Qt Test pairs the two slots by name: the one with the _data suffix fills the table, the
    // other runs once per row. Renaming one without the other leaves the test without its columns,
    // and QFETCH then aborts.
    void tokenRequiredOperationsSendNothing_data();
    void tokenRequiredOperationsSendNothing();
    void connectionFailures_data();
    void connectionFailures();

    void ledgerQuery_data();
    void ledgerQuery();
    void ledgerReplyDefaults();
    void ledgerRefusalKeepsCodeAndStatus();
    void rouletteStatusAndSpin();
    void rouletteRefusalText();
    void transferBody_data();
    void transferBody();
    void transferReplyDefaults();
    void created201IsNoSuccess();

    void membersQuery_data();
    void membersQuery();
    void membersReply();
    void membersRefusedWith200IsNoSuccess();
    void onlineMembersDropBlankRows();
    void publicProfileEncodesName();
    void followAnswers_data();
    void followAnswers();
    void badIdIsNotAnExpiredSession_data();
    void badIdIsNotAnExpiredSession();
    void relationStatesWithoutRequest();
    void followCountersRead();
    void pagedMemberLists();

    void popularPeriod_data();
    void popularPeriod();
    void entryFeedRows();
    void recommendationsNeedSignedInMember();
    void notifications();
    void leaderboardQuery_data();
    void leaderboardQuery();
    void leaderboardReplies();

    void adsFreeReplacesCurrentMember();
    void adsFreeFailures();
    void ticketPacks();
    void checkoutSession();

    void watchStatsQuery_data();
    void watchStatsQuery();
    void watchStatsAnswers();

    void activityFeedQuery();
    void activityFeedReplies();

    void badges();

private:
    // Owned by the current test row: set in init, null again after cleanup. Tests replace routes
    // and sign-in state on it freely, because no later row sees this instance.
    std::unique_ptr<Fixture> _f;
};

void TestCommunityApi::init()
{
    _f = std::make_unique<Fixture>();
    // Signed in is the starting point. A test about a missing token calls signOut, or signIn with
    // another token, before its first API call. With no argument the token is the one that
    // ledgerQuery expects as "Bearer test-token".
    _f->signIn();
}

void TestCommunityApi::cleanup()
{
    // Destroys the fixture here rather than leaving it to the next init: the assignment there
    // builds the new object before it releases the old one, so two fixtures would be alive at
    // once.
    _f.reset();
}

// The operation number is the position of the name in the list and must match the case of the
// switch in the test. "unfollow" is at index 10, for example, and runs case 10. Inserting a name
// in the middle shifts the ones after it, so a new operation goes at the end with a case of its
// own.
void TestCommunityApi::tokenRequiredOperationsSendNothing_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("operation");
    const QStringList names = {u"ledger"_s,    u"roulette status"_s,      u"spin"_s,     u"transfer status"_s,
                               u"transfer"_s,  u"ads-free status"_s,      u"redeem"_s,   u"notifications"_s,
                               u"mark read"_s, u"delete notifications"_s, u"unfollow"_s, u"block"_s};
    // The temporary from toUtf8 lives until the end of the statement, which is enough because
    // newRow copies its tag. These rows carry a null token.
    for (int i = 0; i < names.size(); ++i)
        QTest::newRow(names[i].toUtf8().constData()) << QString() << i;
    // A token of two spaces has to count as no token at all. The numbers 2 and 4 repeat the
    // positions of "spin" and "transfer" in the list above.
    QTest::newRow("spin with a blank token") << u"  "_s << 2;
    QTest::newRow("transfer with a blank token") << u"  "_s << 4;
}

void TestCommunityApi::tokenRequiredOperationsSendNothing()
{
    QFETCH(QString, token);
    QFETCH(int, operation);
    // Replaces the sign-in done by init with the token of this row, either null or blank.
    _f->signIn(token);
    QVariantMap result;
    // A number without a case would leave the result empty, and the success comparison below would
    // then fail, so a forgotten case can't pass unnoticed.
    switch (operation) {
    case 0:
        result = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({}));
        break;
    case 1:
        result = Fixture::run(ReelmondeTicketsApi::getRouletteStatus());
        break;
    case 2:
        result = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
        break;
    case 3:
        result = Fixture::run(ReelmondeTicketsApi::getTicketTransferStatus());
        break;
    // The arguments are ones that get past validation, a positive amount with a recipient here and
    // id 3 further down. Otherwise the refusal could come from the argument check and not from the
    // missing token.
    case 4:
        result = Fixture::run(ReelmondeTicketsApi::postTicketTransfer(5, false, u"ana"_s));
        break;
    case 5:
        result = Fixture::run(ReelmondeAdsFreeApi::getAdsFreeStatus());
        break;
    case 6:
        result = Fixture::run(ReelmondeAdsFreeApi::redeemAdsFree(u"month"_s));
        break;
    case 7:
        result = Fixture::run(ReelmondeHomeFeedsApi::getNotifications(1));
        break;
    case 8:
        result = Fixture::run(ReelmondeHomeFeedsApi::markNotificationAsRead(0));
        break;
    case 9:
        result = Fixture::run(ReelmondeHomeFeedsApi::deleteNotifications());
        break;
    case 10:
        result = Fixture::run(ReelmondeMembersApi::unfollowUser(3));
        break;
    case 11:
        result = Fixture::run(ReelmondeMembersApi::blockUser(3));
        break;
    }
    // The call must give up before the network. An answer with the right code is not enough if a
    // request without a token went out first.
    QVERIFY(_f->site.requests().isEmpty());
    QCOMPARE(result.value(u"success"_s), QVariant(false));
    QCOMPARE(result.value(u"code"_s), QVariant(u"missing_token"_s));
    QCOMPARE(result.value(u"errorMessage"_s), QVariant(sessionText()));
    // The notifications call keeps the shape of a page even when refused: an empty list and the
    // usual page size of 20 come along with the error.
    if (operation == 7) {
        QCOMPARE(result.value(u"notifications"_s).toList().size(), 0);
        QCOMPARE(result.value(u"per_page"_s), QVariant(20));
    }
}

// An empty code means that the key must be absent. nullStatus set means that statusCode is present
// and holds null; unset means that the key is absent. The path must be the one which the numbered
// operation requests. The numbering belongs to this test alone: spin is 1 here but 2 in the token
// test.
void TestCommunityApi::connectionFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("nullStatus");
    QTest::newRow("ledger") << u"/mycred/ticket-log"_s << 0 << u"client_network"_s << false;
    QTest::newRow("spin") << u"/roulette/spin"_s << 1 << u"client_network"_s << false;
    QTest::newRow("leaderboard") << u"/leaderboard"_s << 2 << u"client_network"_s << true;
    QTest::newRow("watch stats") << u"/community/watch-stats"_s << 3 << u"client_network"_s << true;
    QTest::newRow("member reviews") << u"/user/4/reviews"_s << 4 << u"client_network"_s << true;
    // The community ratings give no code at all on a lost connection, unlike the member reviews in
    // the row above, although both belong to the same API class.
    QTest::newRow("community ratings") << u"/community/ratings"_s << 5 << QString() << false;
    QTest::newRow("ads-free") << u"/user/ads-free"_s << 6 << u"network_error"_s << false;
    QTest::newRow("members") << u"/users"_s << 7 << u"network_error"_s << false;
    QTest::newRow("notifications") << u"/notifications"_s << 8 << u"network_error"_s << false;
    QTest::newRow("follow") << u"/follow/3"_s << 9 << u"network_error"_s << false;
}

void TestCommunityApi::connectionFailures()
{
    QFETCH(QString, path);
    QFETCH(int, operation);
    QFETCH(QString, code);
    QFETCH(bool, nullStatus);
    // Spin (1) and follow (9) are the two POST operations in the table. With the wrong method the
    // scripted answer would not be the one that the request meets.
    const QByteArray method = operation == 1 || operation == 9 ? "POST" : "GET";
    // The notifications read their reply leniently: a page that is not JSON is a refusal, not a lost line.
    QList<ScriptedResponse> broken {ScriptedResponse::reset()};
    // Adds a 200 reply whose body can't be parsed, which the calls must report in the same way as
    // a dropped connection. Rows other than notifications therefore go through the loop twice,
    // once per kind of breakage.
    if (path != u"/notifications")
        broken.append(ScriptedResponse::raw(200, "<html>oops"));
    for (const ScriptedResponse &answer : broken) {
        // Drops the route of the previous pass, so that the second answer is the sole one scripted
        // for the path.
        _f->site.clearRoutes();
        _f->site.route(method, SiteDouble::apiPath(path), answer);
        QVariantMap result;
        switch (operation) {
        case 0:
            result = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({}));
            break;
        case 1:
            result = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
            break;
        case 2:
            result = Fixture::run(ReelmondeHomeFeedsApi::getLeaderboard(LeaderboardMetric::Watches, u"month"_s, 1));
            break;
        case 3:
            result = Fixture::run(ReelmondeWatchStatsApi::getCommunityWatchStats(u"month"_s));
            break;
        case 4:
            result = Fixture::run(ReelmondeActivityFeedsApi::getUserProfileReviews(4, 1, u"recent"_s));
            break;
        case 5:
            result = Fixture::run(ReelmondeActivityFeedsApi::getCommunityRatings(1, u"recent"_s, u"all"_s));
            break;
        case 6:
            result = Fixture::run(ReelmondeAdsFreeApi::getAdsFreeStatus());
            break;
        case 7:
            result = Fixture::run(ReelmondeMembersApi::getMembers({}));
            break;
        case 8:
            result = Fixture::run(ReelmondeHomeFeedsApi::getNotifications(2));
            break;
        case 9:
            result = Fixture::run(ReelmondeMembersApi::followUser(3));
            break;
        }
        QCOMPARE(result.value(u"success"_s), QVariant(false));
        QCOMPARE(result.value(u"errorMessage"_s), QVariant(networkText()));
        // Compared in both directions: a row with a code needs the key, and a row without one must
        // not have it.
        QCOMPARE(result.contains(u"code"_s), !code.isEmpty());
        if (!code.isEmpty())
            QCOMPARE(result.value(u"code"_s).toString(), code);
        // The presence of the key is checked on its own because QVariantMap::value returns an
        // invalid variant for a missing key, and isNull is true for that as well. Null and absent
        // would look the same without this line.
        QCOMPARE(result.contains(u"statusCode"_s), nullStatus);
        if (nullStatus)
            QVERIFY(result.value(u"statusCode"_s).isNull());
    }
}

// The expected query is a list of pairs, so the comparison covers order as well as content, and a
// parameter that should have been left out makes it fail. The from column feeds both ends of the
// date range.
void TestCommunityApi::ledgerQuery_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("refs");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<Query>("expected");
    // The refs lose their outer spaces and are sent as one comma-separated value. The empty date,
    // user id 0 and the scope "all" add no parameter. The page size of 25 comes from the call, not
    // from the row.
    QTest::newRow("filter only") << 2 << u" transfer,ads_free "_s << QString() << 0 << u"all"_s
                                 << Query {{u"page"_s, u"2"_s},
                                           {u"per_page"_s, u"25"_s},
                                           {u"refs"_s, u"transfer,ads_free"_s}};
    // A filter of spaces is empty once trimmed, so refs is left out instead of being sent blank.
    QTest::newRow("blank filter") << 1 << u"   "_s << QString() << 0 << QString()
                                  << Query {{u"page"_s, u"1"_s}, {u"per_page"_s, u"25"_s}};
    QTest::newRow("everything") << 1 << QString() << u"2024-01-05"_s << 7 << u"following"_s
                                << Query {{u"page"_s, u"1"_s},
                                          {u"per_page"_s, u"25"_s},
                                          {u"date_from"_s, u"2024-01-05"_s},
                                          {u"date_to"_s, u"2024-01-05"_s},
                                          {u"user_id"_s, u"7"_s},
                                          {u"user_scope"_s, u"following"_s}};
    // The scope is matched with its case: "Following" is not "following", so no user_scope is sent
    // and the query equals that of an unfiltered first page.
    QTest::newRow("capitalised scope") << 1 << QString() << QString() << 0 << u"Following"_s
                                       << Query {{u"page"_s, u"1"_s}, {u"per_page"_s, u"25"_s}};
}

void TestCommunityApi::ledgerQuery()
{
    QFETCH(int, page);
    QFETCH(QString, refs);
    QFETCH(QString, from);
    QFETCH(int, userId);
    QFETCH(QString, scope);
    _f->site.route("GET", SiteDouble::apiPath(u"/mycred/ticket-log"),
                   ScriptedResponse::json(200, R"({"success":true})"));
    // The argument is filled by position, so the order of the fields in the struct matters. The
    // date is passed twice, as the start and as the end of the range.
    Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({page, refs, from, from, userId, scope}));
    const RecordedRequest request = _f->onlyRequest();
    // QTEST compares with the named column of the current row, which is why "expected" is not
    // fetched above.
    QTEST(request.query, "expected");
    QCOMPARE(request.header("Authorization"), "Bearer test-token"_ba);
}

// Covers a reply that leaves out its optional parts. The second list entry is a string, not an
// object, and is dropped, so one item remains of two.
void TestCommunityApi::ledgerReplyDefaults()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/mycred/ticket-log"),
                   ScriptedResponse::json(200, R"({"success":true,"items":[{"ref":"transfer","creds":-3},"x"]})"));
    const QVariantMap result = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({.page = 3}));
    QCOMPARE(result.value(u"success"_s), QVariant(true));
    const QVariantList items = result.value(u"items"_s).toList();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].value<MycredTicketLogEntry>().creds, -3.0);
    // Without a meta object the target user is null and not 0, which keeps "no target" apart from
    // an id.
    QVERIFY(result.value(u"targetUserId"_s).isNull());
    // With no pagination in the reply the page number is the requested one, 3, and the size is 25.
    // The page count falls back to 1 here, whereas the member list in membersReply falls back to
    // 0.
    QCOMPARE(result.value(u"pagination"_s).toMap(),
             (QVariantMap {{u"total"_s, 0}, {u"perPage"_s, 25}, {u"currentPage"_s, 3}, {u"totalPages"_s, 1}}));

    // A new route for the same method and path takes the place of the earlier one; several tests
    // below rely on this to change the answer midway. JSON has a single number type, so 9.0 is
    // accepted as the whole number 9.
    _f->site.route("GET", SiteDouble::apiPath(u"/mycred/ticket-log"),
                   ScriptedResponse::json(200, R"({"success":true,"meta":{"target_user_id":9.0},
                       "pagination":{"total":40,"per_page":25,"current_page":2,"total_pages":2}})"));
    const QVariantMap paged = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({.page = 2}));
    QCOMPARE(paged.value(u"targetUserId"_s), QVariant(9));
    QCOMPARE(paged.value(u"pagination"_s).toMap().value(u"total"_s), QVariant(40));
}

void TestCommunityApi::ledgerRefusalKeepsCodeAndStatus()
{
    const QByteArray body = R"({"code":"reelmonde_invalid_date_range","message":"bad","data":{"status":400}})";
    _f->site.route("GET", SiteDouble::apiPath(u"/mycred/ticket-log"), ScriptedResponse::json(400, body));
    const QVariantMap result = Fixture::run(ReelmondeTicketsApi::getMycredTicketLog({}));
    QCOMPARE(result.value(u"success"_s), QVariant(false));
    QCOMPARE(result.value(u"code"_s), QVariant(u"reelmonde_invalid_date_range"_s));
    QCOMPARE(result.value(u"statusCode"_s), QVariant(400));
    // The expected text is derived from the same status and body that the site sends, so the
    // wording itself is not pinned down here.
    QCOMPARE(result.value(u"errorMessage"_s).toString(), mappedText(400, body));
}

void TestCommunityApi::rouletteStatusAndSpin()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/roulette/status"),
                   ScriptedResponse::json(200, R"({"success":true,"segments":"none","ticket_balance":12.0,
                                                   "can_spin":1,"already_spun":true})"));
    const QVariantMap status = Fixture::run(ReelmondeTicketsApi::getRouletteStatus());
    // "none" is not an array, so the default wheel of eight segments is used instead of failing
    // the whole reply.
    QCOMPARE(status.value(u"segments"_s).toList().size(), 8);
    QCOMPARE(status.value(u"ticketBalance"_s), QVariant(12));
    // Flags must be real JSON booleans: the number 1 in can_spin reads as false, while
    // already_spun with true is taken over.
    QCOMPARE(status.value(u"canSpin"_s), QVariant(false));
    QCOMPARE(status.value(u"alreadySpun"_s), QVariant(true));

    _f->site.route("POST", SiteDouble::apiPath(u"/roulette/spin"),
                   ScriptedResponse::json(200, R"({"success":true,"segment_index":3,"is_retry":true,
                                                   "segments":[5,0,{"tickets":2},{"retry":true}]})"));
    const QVariantMap spin = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
    // The spin posts no body. The last request is looked at because the status call above is on
    // record too, so this is the second one.
    QCOMPARE(_f->site.requests().last().body, QByteArray());
    QCOMPARE(spin.value(u"segmentIndex"_s), QVariant(3));
    QCOMPARE(spin.value(u"isRetry"_s), QVariant(true));
    // The reply names no ticket change, which reads as 0 and not as null.
    QCOMPARE(spin.value(u"ticketDelta"_s), QVariant(0));
    // The site may describe a segment as a bare number or as an object, and the four entries mix
    // both forms. A bare 0 (index 1) becomes a retry segment, while the object with two tickets
    // (index 2) does not.
    const QVariantList wheel = spin.value(u"segments"_s).toList();
    QCOMPARE(wheel.size(), 4);
    QVERIFY(wheel[1].value<RouletteWheelSegment>().isRetry);
    QVERIFY(!wheel[2].value<RouletteWheelSegment>().isRetry);
    QCOMPARE(spin.value(u"canSpin"_s), QVariant(false));
    QCOMPARE(spin.value(u"segmentsFromSite"_s), QVariant(true));

    // Without a wheel of the site's the default one stands in, and the answer says so.
    _f->site.route("POST", SiteDouble::apiPath(u"/roulette/spin"),
                   ScriptedResponse::json(200, R"({"success":true,"segment_index":1,"segments":[]})"));
    // The empty array has the same effect as the unreadable segments in the status reply above:
    // eight default segments. segmentsFromSite is what lets a caller tell that segment_index 1
    // refers to a wheel the site never sent.
    const QVariantMap bare = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
    QCOMPARE(bare.value(u"segments"_s).toList().size(), 8);
    QCOMPARE(bare.value(u"segmentsFromSite"_s), QVariant(false));
}

// A refused spin keeps the code of the site but carries no statusCode, unlike the ledger call of
// the same class, which reports both.
void TestCommunityApi::rouletteRefusalText()
{
    const QByteArray body = R"({"code":"roulette_already_spun","message":"no","data":{"status":409}})";
    _f->site.route("POST", SiteDouble::apiPath(u"/roulette/spin"), ScriptedResponse::json(409, body));
    const QVariantMap result = Fixture::run(ReelmondeTicketsApi::postRouletteSpin());
    QCOMPARE(result.value(u"code"_s), QVariant(u"roulette_already_spun"_s));
    QCOMPARE(result.value(u"errorMessage"_s).toString(), mappedText(409, body));
    QVERIFY(!result.contains(u"statusCode"_s));

    // The code is expected as a string. With the number 5 the refusal can't be read, so the result
    // is client_network even though the site did answer, with status 500.
    _f->site.route("POST", SiteDouble::apiPath(u"/roulette/spin"), ScriptedResponse::json(500, R"({"code":5})"));
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::postRouletteSpin()).value(u"code"_s), QVariant(u"client_network"_s));
}

// The bodies are compared byte for byte, so the key order counts as well: recipient comes before
// amount. A QJsonObject sorts its keys and would write amount first. With the option off the key
// is left out rather than sent as false.
void TestCommunityApi::transferBody_data()
{
    QTest::addColumn<bool>("historical");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("without the historical option") << false << R"({"recipient":"ana","amount":25})"_ba;
    QTest::newRow("with it") << true << R"({"recipient":"ana","amount":25,"apply_to_historical":true})"_ba;
}

void TestCommunityApi::transferBody()
{
    QFETCH(bool, historical);
    _f->site.route("POST", SiteDouble::apiPath(u"/tickets/transfer"),
                   ScriptedResponse::json(200, R"({"success":true})"));
    // The recipient is passed with stray spaces and must arrive as "ana" in both rows.
    Fixture::run(ReelmondeTicketsApi::postTicketTransfer(25, historical, u"  ana "_s));
    const RecordedRequest request = _f->onlyRequest();
    QTEST(request.body, "expected");
    QCOMPARE(request.header("Content-Type"), "application/json"_ba);
}

void TestCommunityApi::transferReplyDefaults()
{
    _f->site.route("POST", SiteDouble::apiPath(u"/tickets/transfer"),
                   ScriptedResponse::json(200, R"({"success":true})"));
    const QVariantMap sent = Fixture::run(ReelmondeTicketsApi::postTicketTransfer(25, false, u"ana"_s));
    // The reply confirms the transfer without details, so the amount is the 25 that was asked for.
    // The balance has no such source and falls back to 0, which here means "not told" rather than
    // an empty account.
    QCOMPARE(sent.value(u"amount"_s), QVariant(25));
    QCOMPARE(sent.value(u"ticketBalance"_s), QVariant(0));
    QCOMPARE(sent.value(u"recipientLogin"_s), QVariant(QString()));

    _f->site.route("GET", SiteDouble::apiPath(u"/tickets/transfer/status"),
                   ScriptedResponse::json(200, R"({"success":true,"can_transfer":true,"rank_slug":"maestro"})"));
    const QVariantMap status = Fixture::run(ReelmondeTicketsApi::getTicketTransferStatus());
    QCOMPARE(status.value(u"canTransfer"_s), QVariant(true));
    QCOMPARE(status.value(u"canApplyToHistorical"_s), QVariant(false));
    QCOMPARE(status.value(u"rankSlug"_s), QVariant(u"maestro"_s));
    // The reply names no required rank, so the built-in one, "leyenda", stands in. The rank slug
    // of the member comes from the reply.
    QCOMPARE(status.value(u"requiredRankSlug"_s), QVariant(u"leyenda"_s));

    const QByteArray refusal = R"({"code":"insufficient_balance","message":"no","data":{"status":400}})";
    _f->site.route("POST", SiteDouble::apiPath(u"/tickets/transfer"), ScriptedResponse::json(400, refusal));
    const QVariantMap refused = Fixture::run(ReelmondeTicketsApi::postTicketTransfer(25, false, u"ana"_s));
    QCOMPARE(refused.value(u"code"_s), QVariant(u"insufficient_balance"_s));
    QCOMPARE(refused.value(u"errorMessage"_s).toString(), mappedText(400, refusal));
}

// These three calls accept status 200 alone: a 201 is a failure even with "success":true in its
// body. Following a member is different and takes 201 as success, see followAnswers_data, so the
// rule can't be moved into one shared check without a choice per call.
void TestCommunityApi::created201IsNoSuccess()
{
    const auto created = ScriptedResponse::json(201, R"({"success":true,"segments":[1]})");
    _f->site.route("GET", SiteDouble::apiPath(u"/roulette/status"), created);
    _f->site.route("GET", SiteDouble::apiPath(u"/community/watch-stats"), created);
    _f->site.route("POST", SiteDouble::apiPath(u"/user/ads-free"), created);
    QCOMPARE(Fixture::run(ReelmondeTicketsApi::getRouletteStatus()).value(u"success"_s), QVariant(false));
    // The refusal reports the actual status, 201, so a caller can see that the site did answer.
    QCOMPARE(Fixture::run(ReelmondeWatchStatsApi::getCommunityWatchStats(u"month"_s)).value(u"statusCode"_s),
             QVariant(201));
    QCOMPARE(Fixture::run(ReelmondeAdsFreeApi::redeemAdsFree(u"month"_s)).value(u"success"_s), QVariant(false));
}

// Each filter is tested by its effect on the query, in the exact order listed. The text fields of
// the first row carry spaces and the wrong case on purpose, to show which of them are normalised.
void TestCommunityApi::membersQuery_data()
{
    QTest::addColumn<ReelmondeMembersApi::MembersQuery>("query");
    QTest::addColumn<Query>("expected");
    ReelmondeMembersApi::MembersQuery all;
    all.page = 2;
    all.perPage = 30;
    all.search = u" ana "_s;
    all.orderBy = u" name "_s;
    all.order = u"DESC"_s;
    all.country = u" es "_s;
    all.rankSlug = u" Maestro "_s;
    all.authorsOnly = true;
    all.userScope = u"blocked_by"_s;
    all.onlineOnly = true;
    all.forUserId = 9;
    // Trimming applies to search, orderby, country and rank_slug; in addition the country goes to
    // upper case (" es " to "ES") and the rank to lower case (" Maestro " to "maestro"). The flags
    // are sent as "1", not as "true".
    QTest::newRow("every filter") << all
                                  << Query {{u"page"_s, u"2"_s},
                                            {u"per_page"_s, u"30"_s},
                                            {u"search"_s, u"ana"_s},
                                            {u"orderby"_s, u"name"_s},
                                            {u"order"_s, u"DESC"_s},
                                            {u"country"_s, u"ES"_s},
                                            {u"rank_slug"_s, u"maestro"_s},
                                            {u"authors_only"_s, u"1"_s},
                                            {u"user_scope"_s, u"blocked_by"_s},
                                            {u"online_only"_s, u"1"_s},
                                            {u"for_user_id"_s, u"9"_s}};
    // The query of an untouched MembersQuery: first page, 128 members. The rows below must all
    // come down to it, since each of them sets a value that counts as no filter.
    const Query plain {{u"page"_s, u"1"_s}, {u"per_page"_s, u"128"_s}};
    ReelmondeMembersApi::MembersQuery blank;
    blank.search = u"   "_s;
    blank.forUserId = 0;
    QTest::newRow("blank search, id 0") << blank << plain;
    // "all", an empty scope and the capitalised "Following" are each left out of the query. The
    // last shows that the scope is matched with its case, as it is for the ledger.
    for (const QString &scope : {u"all"_s, QString(), u"Following"_s}) {
        ReelmondeMembersApi::MembersQuery scoped;
        scoped.userScope = scope;
        // The scope is part of the tag so that a failing row can be told from its neighbours; the
        // empty scope shows as a pair of quotes with nothing between them.
        QTest::newRow(qPrintable(u"scope '"_s + scope + u"'"_s)) << scoped << plain;
    }
}

void TestCommunityApi::membersQuery()
{
    QFETCH(ReelmondeMembersApi::MembersQuery, query);
    // An empty list is enough of a reply, because this test looks at the request alone.
    _f->site.route("GET", SiteDouble::apiPath(u"/users"), ScriptedResponse::json(200, R"({"users":[]})"));
    Fixture::run(ReelmondeMembersApi::getMembers(query));
    QTEST(_f->onlyRequest().query, "expected");
}

// Goes through four outcomes on one path: no token, a reply without pagination, a full reply and a
// refusal.
void TestCommunityApi::membersReply()
{
    _f->signOut();
    const QVariantMap noToken = Fixture::run(ReelmondeMembersApi::getMembers({.page = 3, .perPage = 30}));
    QVERIFY(_f->site.requests().isEmpty());
    // Without a token the member list is neither a success nor an error: both keys are missing. A
    // caller that reads success from this map gets an invalid variant, which is not the
    // missing_token answer that other calls give.
    QVERIFY(!noToken.contains(u"success"_s));
    QVERIFY(!noToken.contains(u"errorMessage"_s));
    // The fallback pagination echoes the page and size of the query, 3 and 30, with zero totals.
    // It serves for the call without a token and, further down, for a reply that has no
    // pagination.
    const QVariantMap defaults {{u"total"_s, 0}, {u"perPage"_s, 30}, {u"currentPage"_s, 3}, {u"totalPages"_s, 0}};
    QCOMPARE(noToken.value(u"pagination"_s).toMap(), defaults);

    _f->signIn();
    _f->site.route("GET", SiteDouble::apiPath(u"/users"),
                   ScriptedResponse::json(200, R"({"users":[{"id":4,"username":"ana"},7,"x"],
                                                   "soulmates_meta":{"eligible":false}})"));
    const QVariantMap result = Fixture::run(ReelmondeMembersApi::getMembers({.page = 3, .perPage = 30}));
    QCOMPARE(result.value(u"success"_s), QVariant(true));
    // The entries 7 and "x" are not objects and are skipped, which leaves one user of three.
    QCOMPARE(result.value(u"users"_s).toList().size(), 1);
    QCOMPARE(result.value(u"users"_s).toList()[0].value<ReelmondeUser>().username, u"ana"_s);
    QCOMPARE(result.value(u"pagination"_s).toMap(), defaults);
    QCOMPARE(result.value(u"soulmatesMeta"_s).toMap().value(u"eligible"_s), QVariant(false));

    _f->site.route("GET", SiteDouble::apiPath(u"/users"),
                   ScriptedResponse::json(200, R"({"users":[],"pagination":{"total":300,"per_page":128,
                                                   "current_page":2,"total_pages":3}})"));
    const QVariantMap paged = Fixture::run(ReelmondeMembersApi::getMembers({.page = 2}));
    QCOMPARE(paged.value(u"pagination"_s).toMap().value(u"totalPages"_s), QVariant(3));
    // The key is passed on when the site sends soulmates_meta and is otherwise absent, not null.
    QVERIFY(!paged.contains(u"soulmatesMeta"_s));

    const QByteArray refusal = R"({"code":"rest_forbidden","message":"no"})";
    _f->site.route("GET", SiteDouble::apiPath(u"/users"), ScriptedResponse::json(403, refusal));
    const QVariantMap refused = Fixture::run(ReelmondeMembersApi::getMembers({}));
    QCOMPARE(refused.value(u"success"_s), QVariant(false));
    QCOMPARE(refused.value(u"errorMessage"_s).toString(), mappedText(403, refusal));
    // A refusal still carries an empty users list, so code that walks the list needs no special
    // case.
    QCOMPARE(refused.value(u"users"_s).toList().size(), 0);
}

// An explicit "success":false refuses the request even under status 200, and the user in the body
// must not leak into the list. A reply without the flag counts as a success, as the ones in
// membersReply show.
void TestCommunityApi::membersRefusedWith200IsNoSuccess()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/users"),
                   ScriptedResponse::json(200, R"({"success":false,"users":[{"id":4,"username":"ana"}]})"));
    const QVariantMap result = Fixture::run(ReelmondeMembersApi::getMembers({}));
    QCOMPARE(result.value(u"success"_s), QVariant(false));
    QVERIFY(!result.value(u"errorMessage"_s).toString().isEmpty());
    QCOMPARE(result.value(u"users"_s).toList().size(), 0);
}

void TestCommunityApi::onlineMembersDropBlankRows()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/community/online-users"),
                   ScriptedResponse::json(200, R"({"success":true,"data":[{"id":0,"username":"ghost"},
                       {"id":5,"username":"  "},{"id":6,"username":"bea"}]})"));
    const QVariantMap result = Fixture::run(ReelmondeMembersApi::getCommunityOnlineUsers());
    // The limit of 40 and the window of 10 minutes are the defaults of the call, and the window is
    // handed back in the result.
    QCOMPARE(_f->onlyRequest().query, (Query {{u"limit"_s, u"40"_s}, {u"minutes"_s, u"10"_s}}));
    // Id 0 and a name made of spaces each disqualify a row, so only "bea" is left. The total is 1
    // as well: it matches the kept rows and not the three received.
    QCOMPARE(result.value(u"users"_s).toList().size(), 1);
    QCOMPARE(result.value(u"total"_s), QVariant(1));
    QCOMPARE(result.value(u"minutes"_s), QVariant(10));
}

void TestCommunityApi::publicProfileEncodesName()
{
    // A pattern route is used because the last path segment is a name with a space in it; the
    // braces stand for that segment.
    _f->site.routePattern("GET", SiteDouble::apiPath(u"/user/public/{}"), [](const RecordedRequest &) {
        return ScriptedResponse::json(200, R"({"success":true,"user":{"id":4,"username":"a b"}})");
    });
    const auto user = Fixture::run(ReelmondeMembersApi::getPublicUserByUsername(u"  a b "_s));
    QVERIFY(user);
    QCOMPARE(user->id, 4);
    // The outer spaces are trimmed and the inner one is kept. The comparison is made on the
    // decoded path, since a space can't travel as such in a request line.
    QCOMPARE(_f->onlyRequest().path, SiteDouble::apiPath(u"/user/public/a b"));
    // A blank name and id 0 give an empty optional without asking the site. The count below stays
    // at 1, the lookup made above.
    QVERIFY(!Fixture::run(ReelmondeMembersApi::getPublicUserByUsername(u"  "_s)));
    QVERIFY(!Fixture::run(ReelmondeMembersApi::getPublicUserById(0)));
    QCOMPARE(_f->site.requests().size(), 1);
}

// Draws the line between the success statuses: 201 counts, 202 does not, although both bodies say
// "success":true. With no code in the body of the 202, http_error stands in; the 409 brings its
// own code, "blocked", which is kept.
void TestCommunityApi::followAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("code");
    QTest::newRow("201") << 201 << R"({"success":true,"already_following":true})"_ba << true << QString();
    QTest::newRow("202") << 202 << R"({"success":true})"_ba << false << u"http_error"_s;
    QTest::newRow("blocked") << 409 << R"({"code":"blocked","message":"x"})"_ba << false << u"blocked"_s;
}

void TestCommunityApi::followAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    _f->site.route("POST", SiteDouble::apiPath(u"/follow/3"), ScriptedResponse::json(status, body));
    const QVariantMap result = Fixture::run(ReelmondeMembersApi::followUser(3));
    QTEST(result.value(u"success"_s).toBool(), "success");
    QFETCH(QString, code);
    if (code.isEmpty()) {
        // QVariantMap returns its keys sorted, so this compares the full set of keys: a successful
        // answer is handed on as the site sent it, under its original snake_case name and with
        // nothing added.
        QCOMPARE(result.keys(), (QStringList {u"already_following"_s, u"success"_s}));
        QCOMPARE(result.value(u"already_following"_s), QVariant(true));
    } else {
        QCOMPARE(result.value(u"code"_s).toString(), code);
        QCOMPARE(result.value(u"statusCode"_s), QVariant(status));
        QCOMPARE(result.value(u"errorMessage"_s).toString(), mappedText(status, body));
    }
}

// The session is valid here, because init has signed in. That makes the id the sole reason for the
// refusal.
void TestCommunityApi::badIdIsNotAnExpiredSession_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("unfollow") << 0;
    QTest::newRow("block") << 1;
    QTest::newRow("unblock") << 2;
}

void TestCommunityApi::badIdIsNotAnExpiredSession()
{
    QFETCH(int, operation);
    // Zero and negative ids are both invalid. The numbers follow the rows of the data slot: 0
    // unfollow, 1 block, and the remaining one, 2, unblock.
    const QVariantMap result = Fixture::run(operation == 0       ? ReelmondeMembersApi::unfollowUser(0)
                                                : operation == 1 ? ReelmondeMembersApi::blockUser(-2)
                                                                 : ReelmondeMembersApi::unblockUser(0));
    QVERIFY(_f->site.requests().isEmpty());
    QCOMPARE(result.value(u"code"_s), QVariant(u"invalid_id"_s));
    QCOMPARE(result.value(u"errorMessage"_s), QVariant(u"ID no válido"_s));
    // Guards against an invalid id being reported with the text for an expired session, which
    // would send the user to sign in again for nothing.
    QVERIFY(result.value(u"errorMessage"_s).toString() != sessionText());
}

// The two state queries have no way to report an error: an invalid id, and for the block state a
// lost connection too, end in the default state.
void TestCommunityApi::relationStatesWithoutRequest()
{
    QCOMPARE(Fixture::run(ReelmondeMembersApi::isFollowingUser(0)), FollowState {});
    QCOMPARE(Fixture::run(ReelmondeMembersApi::isBlockedUser(0)), BlockState {});
    QVERIFY(_f->site.requests().isEmpty());

    _f->site.route("GET", SiteDouble::apiPath(u"/is-following/3"),
                   ScriptedResponse::json(200, R"({"success":true,"is_following":true,"follows_me":1})"));
    // follows_me is the number 1 and not a boolean, so it reads as false, while is_following with
    // true is taken over.
    QCOMPARE(Fixture::run(ReelmondeMembersApi::isFollowingUser(3)), (FollowState {true, false}));
    _f->site.route("GET", SiteDouble::apiPath(u"/is-blocked/3"), ScriptedResponse::reset());
    // The reset connection gives the same value as "not blocked". A caller can't tell the two
    // apart from this result.
    QCOMPARE(Fixture::run(ReelmondeMembersApi::isBlockedUser(3)), BlockState {});

    _f->site.route("DELETE", SiteDouble::apiPath(u"/block/3"),
                   ScriptedResponse::json(200, R"({"success":true,"x":1})"));
    const QVariantMap unblocked = Fixture::run(ReelmondeMembersApi::unblockUser(3));
    // Fields that the client doesn't know are passed through on success.
    QCOMPARE(unblocked.value(u"x"_s).toInt(), 1);
    // Here the site did answer, with status 500, so the unreadable page is an http_error with its
    // status. The same kind of page under status 200 is reported as a network error, see the
    // follow row in connectionFailures_data.
    _f->site.route("DELETE", SiteDouble::apiPath(u"/follow/3"), ScriptedResponse::raw(500, "<html>"));
    const QVariantMap unfollowed = Fixture::run(ReelmondeMembersApi::unfollowUser(3));
    QCOMPARE(unfollowed.value(u"code"_s), QVariant(u"http_error"_s));
    QCOMPARE(unfollowed.value(u"statusCode"_s), QVariant(500));
}

// The counters are public: the call works without a token. Id 0 is also sent to the site, where
// the follow calls refuse it beforehand.
void TestCommunityApi::followCountersRead()
{
    _f->signOut();
    _f->site.route("GET", SiteDouble::apiPath(u"/follow-stats/0"),
                   ScriptedResponse::json(200, R"({"success":true,"followers_count":2,"blocked_count":null})"));
    // Counters missing from the reply are 0, but the null in blocked_count becomes an empty
    // optional, so "not disclosed" stays apart from "none".
    QCOMPARE(Fixture::run(ReelmondeMembersApi::getFollowStats(0)), (FollowStats {2, 0, 0, std::nullopt}));
    QVERIFY(!_f->onlyRequest().hasHeader("Authorization"));
    _f->site.route("GET", SiteDouble::apiPath(u"/follow-stats/0"),
                   ScriptedResponse::json(200, R"({"success":true,"followers_count":"2"})"));
    // One counter of the wrong type spoils the whole reply: "2" as a string gives default stats
    // and is not converted.
    QCOMPARE(Fixture::run(ReelmondeMembersApi::getFollowStats(0)), FollowStats {});
}

void TestCommunityApi::pagedMemberLists()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/followers/4"),
                   ScriptedResponse::json(200, R"({"success":true,"users":[{"id":1,"extra":"kept"},3],
                                                   "has_more":"yes"})"));
    const QVariantMap page = Fixture::run(ReelmondeMembersApi::getUserFollowers(4, 50));
    QCOMPARE(_f->onlyRequest().query, (Query {{u"limit"_s, u"50"_s}, {u"offset"_s, u"50"_s}}));
    // The rows stay plain maps with all their fields, where getMembers turns them into
    // ReelmondeUser values. The number 3 in the list is dropped.
    QCOMPARE(page.value(u"users"_s).toList()[0].toMap().value(u"extra"_s), QVariant(u"kept"_s));
    // The reply leaves out total, limit and offset. The total becomes 1, the number of rows kept,
    // and the other two repeat the request. has_more is a string and therefore reads as false.
    QCOMPARE(page.value(u"total"_s), QVariant(1));
    QCOMPARE(page.value(u"limit"_s), QVariant(50));
    QCOMPARE(page.value(u"offset"_s), QVariant(50));
    QCOMPARE(page.value(u"has_more"_s), QVariant(false));

    _f->site.route("GET", SiteDouble::apiPath(u"/blocked-users"), ScriptedResponse::close());
    const QVariantMap lost = Fixture::run(ReelmondeMembersApi::getBlockedUsers(0));
    // A closed connection leaves just success and users, with no error text to show, whereas the
    // refusal below does bring a text.
    QCOMPARE(lost.keys(), (QStringList {u"success"_s, u"users"_s}));
    const QByteArray refusal = R"({"code":"rest_forbidden","message":"no"})";
    _f->site.route("GET", SiteDouble::apiPath(u"/blocked-by-users"), ScriptedResponse::json(403, refusal));
    QCOMPARE(Fixture::run(ReelmondeMembersApi::getBlockedByUsers(0)).value(u"errorMessage"_s).toString(),
             mappedText(403, refusal));
    // Requests from the calls above are still on record, so the check is that the count doesn't
    // grow: id 0 is refused before anything is sent.
    const qsizetype before = _f->site.requests().size();
    QCOMPARE(Fixture::run(ReelmondeMembersApi::getUserFollowing(0, 0)).value(u"success"_s), QVariant(false));
    QCOMPARE(_f->site.requests().size(), before);
}

// Periods are trimmed and put in lower case first, then looked up; an unknown or empty one becomes
// "week7". Note that plain "week" is unknown here.
void TestCommunityApi::popularPeriod_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("sent");
    QTest::newRow("capitals and spaces") << u"  YEAR "_s << u"year"_s;
    QTest::newRow("today") << u"today"_s << u"today"_s;
    QTest::newRow("unknown") << u"week"_s << u"week7"_s;
    QTest::newRow("empty") << QString() << u"week7"_s;
}

void TestCommunityApi::popularPeriod()
{
    QFETCH(QString, period);
    QFETCH(QString, sent);
    _f->site.route("GET", SiteDouble::apiPath(u"/community/popular-entries"),
                   ScriptedResponse::json(200, R"({"success":true,"data":[]})"));
    const QVariantMap result = Fixture::run(ReelmondeHomeFeedsApi::getCommunityPopularEntries(period));
    QCOMPARE(_f->onlyRequest().query, (Query {{u"period"_s, sent}, {u"limit"_s, u"24"_s}}));
    // The reply names no period, so the result reports the one that was sent, after normalising,
    // and not the raw argument.
    QCOMPARE(result.value(u"period"_s).toString(), sent);
    // A successful feed has no success key; entryFeedRows shows that the key appears, as false, on
    // a failure. Callers have to test for false and not for a missing true.
    QVERIFY(!result.contains(u"success"_s));
}

// Of the four rows two survive. In the first, post_id is present and 0, which takes precedence
// over the usable entry_id 12 and drops the row. The last is a string and is skipped. The two
// between them show how loosely ids and counts are read.
void TestCommunityApi::entryFeedRows()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/community/popular-entries"),
                   ScriptedResponse::json(200, R"({"success":true,"period":" month ","data":[
                       {"post_id":0,"entry_id":12,"entry_card":{"id":12}},
                       {"entry_id":"12","watch_count":"7","entry_card":{"id":0,"title":"Heat"}},
                       {"post_id":13,"watch_count":true,"entry_card":{"id":15,"title":"Ran"}},
                       "row"]})"));
    const QVariantMap result = Fixture::run(ReelmondeHomeFeedsApi::getCommunityPopularEntries(u"month"_s));
    QCOMPARE(result.value(u"period"_s), QVariant(u"month"_s));
    const QVariantList items = result.value(u"items"_s).toList();
    QCOMPARE(items.size(), 2);
    // Numbers written as strings are accepted here: "12" and "7" become 12 and 7. The count of 7
    // also proves that this is the second row and not the first.
    QCOMPARE(items[0].toMap(), (QVariantMap {{u"entry_id"_s, 12}, {u"watch_count"_s, 7}}));
    // The id comes from post_id. A boolean is no count, so true gives 0 and not 1.
    QCOMPARE(items[1].toMap(), (QVariantMap {{u"entry_id"_s, 13}, {u"watch_count"_s, 0}}));
    const QVariantMap entries = result.value(u"entries"_s).toMap();
    // The entries are keyed by the id of their card, not of the row: row 13 has card 15 and is
    // stored under "15". A card with id 0 takes over the id of its row, which puts "Heat" under
    // "12".
    QCOMPARE(entries.keys(), (QStringList {u"12"_s, u"15"_s}));
    QCOMPARE(entries.value(u"12"_s).value<LibraryEntry>().title, u"Heat"_s);
    QCOMPARE(entries.value(u"12"_s).value<LibraryEntry>().id, 12);

    _f->site.route("GET", SiteDouble::apiPath(u"/community/popular-entries"),
                   ScriptedResponse::json(500, R"({"code":"x"})"));
    const QVariantMap failed = Fixture::run(ReelmondeHomeFeedsApi::getCommunityPopularEntries(u"all"_s));
    QCOMPARE(failed.value(u"success"_s), QVariant(false));
    // The failed feed still tells which period it was asked for, so a view can match the answer to
    // its request. The code from the body is not passed on.
    QCOMPARE(failed.value(u"period"_s), QVariant(u"all"_s));
    QVERIFY(!failed.contains(u"code"_s));
}

// A token alone is not enough: init has signed in, but no current user is set, so the call gives
// up without a request and without an error text.
void TestCommunityApi::recommendationsNeedSignedInMember()
{
    const QVariantMap refused = Fixture::run(ReelmondeHomeFeedsApi::getUserRecommendations());
    QVERIFY(_f->site.requests().isEmpty());
    QCOMPARE(refused.value(u"success"_s), QVariant(false));
    QVERIFY(!refused.contains(u"errorMessage"_s));

    ReelmondeUser member;
    member.id = 4;
    member.username = u"ana"_s;
    // With a member in the state the same call goes through; the token has not changed.
    _f->state->setCurrentUser(member);
    _f->site.route("GET", SiteDouble::apiPath(u"/user/recommendations"),
                   ScriptedResponse::json(200, R"({"success":true,"data":[{"entry_id":3}],
                                                   "subgenres":["noir","",5,null]})"));
    const QVariantMap result = Fixture::run(ReelmondeHomeFeedsApi::getUserRecommendations());
    QCOMPARE(_f->onlyRequest().query, (Query {{u"limit"_s, u"20"_s}}));
    // Empty strings and nulls are left out, and the number 5 is turned into text, which leaves two
    // subgenres of four.
    QCOMPARE(result.value(u"subgenres"_s).toStringList(), (QStringList {u"noir"_s, u"5"_s}));
    // The row has no watch_count, and none is made up: the item holds the id alone.
    QCOMPARE(result.value(u"items"_s).toList()[0].toMap(), (QVariantMap {{u"entry_id"_s, 3}}));
}

void TestCommunityApi::notifications()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/notifications"),
                   ScriptedResponse::json(200, R"({"success":true,"notifications":[{"id":4,"read_status":false}],
                                                   "total":1})"));
    const QVariantMap page = Fixture::run(ReelmondeHomeFeedsApi::getNotifications(2));
    // The raw query is compared here, so the encoding and the order of the parameters are both
    // fixed.
    QCOMPARE(_f->site.requests().last().rawQuery, "page=2&per_page=20"_ba);
    QCOMPARE(page.value(u"notifications"_s).toList()[0].toMap().value(u"id"_s).toInt(), 4);
    QCOMPARE(page.value(u"page"_s), QVariant(2));
    QCOMPARE(page.value(u"per_page"_s), QVariant(20));
    // The reply lacks total_pages and the call doesn't work it out from the total of 1; it reports
    // 0. Paging code must not take that as "no notifications".
    QCOMPARE(page.value(u"total_pages"_s), QVariant(0));

    _f->site.route("GET", SiteDouble::apiPath(u"/notifications"), ScriptedResponse::json(200, R"({"success":false})"));
    const QVariantMap refused = Fixture::run(ReelmondeHomeFeedsApi::getNotifications(1));
    // A refusal under status 200 that has no code of its own gets http_error, with the real status
    // 200 beside it.
    QCOMPARE(refused.value(u"code"_s), QVariant(u"http_error"_s));
    QCOMPARE(refused.value(u"statusCode"_s), QVariant(200));
    QCOMPARE(refused.value(u"notifications"_s).toList().size(), 0);

    _f->site.route("GET", SiteDouble::apiPath(u"/notifications/unread-count"),
                   ScriptedResponse::json(200, R"({"success":true,"unread_count":"3"})"));
    // The count has to be a JSON number. "3" as a string gives 0, unlike the feed rows in
    // entryFeedRows, where strings are converted; 3.0 is a number and gives 3.
    QCOMPARE(Fixture::run(ReelmondeHomeFeedsApi::getUnreadNotificationsCount()), 0);
    _f->site.route("GET", SiteDouble::apiPath(u"/notifications/unread-count"),
                   ScriptedResponse::json(200, R"({"success":true,"unread_count":3.0})"));
    QCOMPARE(Fixture::run(ReelmondeHomeFeedsApi::getUnreadNotificationsCount()), 3);

    // Clears the requests made above, because onlyRequest below is meant to speak of this one
    // call.
    _f->site.clearRequests();
    _f->site.route("POST", SiteDouble::apiPath(u"/notifications/mark-read"),
                   ScriptedResponse::json(200, R"({"success":true})"));
    QCOMPARE(Fixture::run(ReelmondeHomeFeedsApi::markNotificationAsRead(0)).value(u"success"_s), QVariant(true));
    // Id 0 is sent as it is and not refused, unlike the member ids. The delete call below, made
    // without an argument, sends the same 0, but in the query instead of a body.
    QCOMPARE(_f->onlyRequest().body, R"({"notification_id":0})"_ba);
    _f->site.clearRequests();
    _f->site.route("DELETE", SiteDouble::apiPath(u"/notifications"),
                   ScriptedResponse::json(200, R"({"success":true})"));
    Fixture::run(ReelmondeHomeFeedsApi::deleteNotifications());
    QCOMPARE(_f->onlyRequest().query, (Query {{u"notification_id"_s, u"0"_s}}));
}

// The tail is what follows the four parameters that are always there. Its content depends on the
// period: "all" drops year and month, "year" keeps the year, and the month period keeps both as
// long as the month is valid. An unknown period such as "week" is treated as a month.
void TestCommunityApi::leaderboardQuery_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<Query>("tail");
    QTest::newRow("all drops year and month") << u"ALL "_s << 2023 << 5 << Query {};
    QTest::newRow("year keeps the year") << u"year"_s << 2023 << 5 << Query {{u"year"_s, u"2023"_s}};
    QTest::newRow("month 13 is left out") << u"month"_s << 2023 << 13 << Query {{u"year"_s, u"2023"_s}};
    QTest::newRow("unknown period is a month")
        << u"week"_s << 2024 << 2 << Query {{u"year"_s, u"2024"_s}, {u"month"_s, u"2"_s}};
}

void TestCommunityApi::leaderboardQuery()
{
    QFETCH(QString, period);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(Query, tail);
    _f->site.route("GET", SiteDouble::apiPath(u"/leaderboard"), ScriptedResponse::json(200, R"({"success":true})"));
    Fixture::run(ReelmondeHomeFeedsApi::getLeaderboard(LeaderboardMetric::LikesGiven, period, 2, year, month));
    // Works out the normalised period on its own: trimmed, lower case, and "month" for whatever is
    // neither "all" nor "year". "ALL " therefore becomes "all".
    const QString sent = period.trimmed().toLower() == u"all" ? u"all"_s
        : period.trimmed().toLower() == u"year"               ? u"year"_s
                                                              : u"month"_s;
    // The tail is appended last because the order of the parameters is part of the comparison.
    const Query expected
        = Query {{u"metric"_s, u"likes_given"_s}, {u"period"_s, sent}, {u"page"_s, u"2"_s}, {u"per_page"_s, u"50"_s}}
        + tail;
    QCOMPARE(_f->onlyRequest().query, expected);
}

void TestCommunityApi::leaderboardReplies()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/leaderboard"),
                   ScriptedResponse::json(200, R"({"success":true,"viewer_entry":[1],
                       "entries":[{"rank":1,"value":40},{"rank":2,"user":{"id":3,"username":"kino"}}],
                       "pagination":{"total_pages":4}})"));
    const QVariantMap result
        = Fixture::run(ReelmondeHomeFeedsApi::getLeaderboard(LeaderboardMetric::TicketsTotal, u"all"_s, 1));
    const auto page = result.value(u"leaderboard"_s).value<LeaderboardResponse>();
    // The period was requested as "all", but the reply doesn't name one, and the parsed page then
    // says "month". The fallback is fixed and doesn't follow the request.
    QCOMPARE(page.period, u"month"_s);
    // viewer_entry is an array and not an object, so it is read as no entry without failing the
    // page.
    QVERIFY(!page.viewerEntry);
    QCOMPARE(page.totalPages, 4);
    QCOMPARE(page.entries.size(), 2);
    // An entry without a user is kept, with a default one, so the ranks have no gaps.
    QCOMPARE(page.entries[0].user, ReelmondeUser());
    QCOMPARE(page.entries[1].user.username, u"kino"_s);

    _f->site.route("GET", SiteDouble::apiPath(u"/leaderboard"),
                   ScriptedResponse::json(200, R"({"success":true,"year":"2023"})"));
    // A year written as a string is not tolerated, unlike the odd viewer_entry above: the whole
    // page is given up and reported with the code for a broken reply.
    const QVariantMap broken
        = Fixture::run(ReelmondeHomeFeedsApi::getLeaderboard(LeaderboardMetric::TicketsTotal, u"all"_s, 1));
    QCOMPARE(broken.value(u"code"_s), QVariant(u"client_network"_s));
    QVERIFY(broken.value(u"leaderboard"_s).isNull());

    _f->signOut();
    const QVariantMap noToken
        = Fixture::run(ReelmondeHomeFeedsApi::getLeaderboard(LeaderboardMetric::TicketsTotal, u"all"_s, 1));
    QCOMPARE(noToken.value(u"errorMessage"_s), QVariant(sessionText()));
    // The text is the same as for other calls without a token, but there is no missing_token code
    // here, so callers can't branch on it for the leaderboard.
    QVERIFY(!noToken.contains(u"code"_s));
}

// Reading the status must leave the signed-in member alone, while redeeming a plan replaces the
// member with the one in the reply.
void TestCommunityApi::adsFreeReplacesCurrentMember()
{
    ReelmondeUser before;
    before.id = 4;
    before.username = u"ana"_s;
    _f->state->setCurrentUser(before);
    _f->site.route("GET", SiteDouble::apiPath(u"/user/ads-free"),
                   ScriptedResponse::json(200, R"({"success":true,"plans":[{"id":"month","cost":300,"days":30}]})"));
    const QVariantMap status = Fixture::run(ReelmondeAdsFreeApi::getAdsFreeStatus());
    QCOMPARE(status.value(u"plans"_s).toList().size(), 1);
    QCOMPARE(_f->state->currentUser(), before);

    // The site writes the end of the period in seconds; a value in milliseconds is the same moment.
    for (const QByteArray &until : {"1767225600"_ba, "1767225600000"_ba}) {
        // The moment is spliced into the body without quotes, so it arrives as a JSON number in
        // both passes.
        _f->site.route("POST", SiteDouble::apiPath(u"/user/ads-free"),
                       ScriptedResponse::json(200,
                                              R"({"success":true,"user":{"id":4,"username":"ana",
                           "tickets_current":20,"ads_free_until":)"
                                                  + until + "}}"));
        Fixture::run(ReelmondeAdsFreeApi::redeemAdsFree(u" year "_s));
        // The plan is sent just as it was given, with its spaces. Trimming is up to the caller,
        // unlike for the ticket recipient or the pack id.
        QCOMPARE(Fixture::jsonBody(_f->site.requests().last()).value(u"plan"_s).toString(), u" year "_s);
        QCOMPARE(_f->state->currentUser().ticketsCurrent, 20);
        // Both forms must end at the same second: 1767225600000 ms divided by 1000 is 1767225600
        // s.
        QCOMPARE(_f->state->currentUser().adsFreeUntil.toSecsSinceEpoch(), 1767225600);
        // The cached copy in the preferences has to name the member as well. value_or turns a
        // missing cache into an empty string, which fails the check instead of reading an empty
        // optional.
        QVERIFY(UserPreferences().getCachedUserText().value_or(QString()).contains(u"ana"_s));
    }
}

void TestCommunityApi::adsFreeFailures()
{
    const QByteArray body = R"({"code":"ads_free_not_enough_tickets","message":"no","data":{"status":400}})";
    _f->site.route("POST", SiteDouble::apiPath(u"/user/ads-free"), ScriptedResponse::json(400, body));
    const QVariantMap result = Fixture::run(ReelmondeAdsFreeApi::redeemAdsFree(u"year"_s));
    QCOMPARE(result.value(u"code"_s), QVariant(u"ads_free_not_enough_tickets"_s));
    QCOMPARE(result.value(u"errorMessage"_s).toString(), mappedText(400, body));
    // On a refusal the parsed body is handed on under "data", so the raw message of the site stays
    // available beside the mapped text.
    QCOMPARE(result.value(u"data"_s).toMap().value(u"message"_s), QVariant(u"no"_s));
    // A failed redemption must not touch the state. No member was set in this test, so the default
    // one is expected.
    QCOMPARE(_f->state->currentUser(), ReelmondeUser());
}

void TestCommunityApi::ticketPacks()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"),
                   ScriptedResponse::json(200, R"({"success":true,"packs":[{"id":"p1","tickets":100,"amount_eur":5},
                       {"id":" ","tickets":10},{"id":"p0","tickets":0},3]})"));
    const QList<ReelmondeTicketPack> packs = Fixture::run(ReelmondeStripeTicketsService::fetchPacks());
    // One pack of four is usable: a blank id, an amount of 0 tickets and a plain number each rule
    // an entry out.
    QCOMPARE(packs.size(), 1);
    QCOMPARE(packs[0].amountEur, 5.0);
    const RecordedRequest request = _f->onlyRequest();
    // The packs are fetched without the token although init has signed in.
    QVERIFY(!request.hasHeader("Authorization"));
    // Qt's network layer adds a default user agent of its own; the client's is never set here.
    QVERIFY(!request.header("User-Agent").startsWith("Reelmonde/"));

    _f->site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"),
                   ScriptedResponse::json(200, R"({"success":true,"packs":{"id":"p1"}})"));
    // An object in place of the list, and further down a 500, both end in an empty list.
    QVERIFY(Fixture::run(ReelmondeStripeTicketsService::fetchPacks()).isEmpty());
    _f->site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"), ScriptedResponse::json(500, R"({})"));
    QVERIFY(Fixture::run(ReelmondeStripeTicketsService::fetchPacks()).isEmpty());
    // A lost connection is the case that throws. Callers need a handler for ApiException besides
    // the check for an empty list, which they don't need for the calls that return a result map.
    _f->site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"), ScriptedResponse::reset());
    QVERIFY_THROWS_EXCEPTION(ApiException, Fixture::run(ReelmondeStripeTicketsService::fetchPacks()));
}

void TestCommunityApi::checkoutSession()
{
    // A blank pack id is refused before the network and gives an empty optional.
    QVERIFY(!Fixture::run(ReelmondeStripeTicketsService::createCheckoutSession(u"  "_s)));
    QVERIFY(_f->site.requests().isEmpty());
    _f->site.route("POST", SiteDouble::apiPath(u"/stripe/tickets/checkout-session"),
                   ScriptedResponse::json(200, R"({"success":true,"url":" https://checkout.example/cs_1 "})"));
    // The spaces are trimmed both ways: " p1 " goes out as "p1", and the address in the reply
    // comes back without its padding.
    QCOMPARE(Fixture::run(ReelmondeStripeTicketsService::createCheckoutSession(u" p1 "_s)),
             u"https://checkout.example/cs_1"_s);
    const RecordedRequest request = _f->onlyRequest();
    QCOMPARE(request.body, R"({"pack_id":"p1"})"_ba);
    QCOMPARE(request.header("Authorization"), "Bearer test-token"_ba);
    // Qt's network layer adds a default user agent of its own; the client's is never set here.
    QVERIFY(!request.header("User-Agent").startsWith("Reelmonde/"));
    _f->site.route("POST", SiteDouble::apiPath(u"/stripe/tickets/checkout-session"),
                   ScriptedResponse::json(200, R"({"success":true,"url":"   "})"));
    // An address made of spaces counts as none, even though the reply says success.
    QVERIFY(!Fixture::run(ReelmondeStripeTicketsService::createCheckoutSession(u"p1"_s)));
    _f->signOut();
    // Without a token there is no member to refresh, and the result is empty.
    QVERIFY(!Fixture::run(ReelmondeStripeTicketsService::refreshCurrentUserFromServer()));
}

// Years and months out of range are left out rather than corrected. In contrast to the
// leaderboard, the period "year" keeps a valid month, as the first row shows with month 3.
void TestCommunityApi::watchStatsQuery_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("dimension");
    QTest::addColumn<Query>("expected");
    QTest::newRow("capitals") << u" YEAR "_s << 2024 << 3 << u" Genre "_s
                              << Query {{u"period"_s, u"year"_s},
                                        {u"year"_s, u"2024"_s},
                                        {u"month"_s, u"3"_s},
                                        {u"dimension"_s, u"genre"_s}};
    // Year 0, month 13 and a blank dimension all drop out, and the empty period becomes "month".
    // The next row does the same from the other side, with year -1 and month 0. Here "week" falls
    // back to "month", where the popular feed uses "week7".
    QTest::newRow("out of range") << QString() << 0 << 13 << u"  "_s << Query {{u"period"_s, u"month"_s}};
    QTest::newRow("negative year, month 0") << u"week"_s << -1 << 0 << QString() << Query {{u"period"_s, u"month"_s}};
}

void TestCommunityApi::watchStatsQuery()
{
    QFETCH(QString, period);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, dimension);
    // The query builder is called directly, so this test needs no route and sends nothing.
    QTEST(ReelmondeWatchStatsApi::watchStatsQuery(period, year, month, dimension), "expected");
}

void TestCommunityApi::watchStatsAnswers()
{
    // The id is checked first, so an invalid one never reaches the site.
    QCOMPARE(Fixture::run(ReelmondeWatchStatsApi::getUserProfileWatchStats(0, u"month"_s)).value(u"errorMessage"_s),
             QVariant(u"Invalid user"_s));
    QVERIFY(_f->site.requests().isEmpty());

    _f->signOut();
    _f->site.route("GET", SiteDouble::apiPath(u"/user/4/watch-stats"),
                   ScriptedResponse::json(200, R"({"success":true,"period":"year","watches":{"logs":3},
                                                   "ratings":{"count":2,"average":"7.5"}})"));
    const QVariantMap result
        = Fixture::run(ReelmondeWatchStatsApi::getUserProfileWatchStats(4, u"year"_s, 2024, std::nullopt));
    // Profile statistics can be read while signed out, and the request then has no Authorization
    // header at all.
    QVERIFY(!_f->onlyRequest().hasHeader("Authorization"));
    // The month was passed as nullopt and is missing from the query, while the year is kept.
    QCOMPARE(_f->onlyRequest().query, (Query {{u"period"_s, u"year"_s}, {u"year"_s, u"2024"_s}}));
    const auto stats = result.value(u"stats"_s).value<UserProfileWatchStats>();
    QCOMPARE(stats.watches.logs, 3);
    // A string in the average is tolerated and read as no average, and the rest of the statistics
    // survives.
    QVERIFY(!stats.ratings.average);

    _f->site.route("GET", SiteDouble::apiPath(u"/community/watch-stats/breakdowns"),
                   ScriptedResponse::json(200, R"({"success":true,"by_genre":[{"label":"drama","count":4}]})"));
    const QVariantMap breakdown
        = Fixture::run(ReelmondeWatchStatsApi::getCommunityWatchStatsBreakdowns(u"genre"_s, u"month"_s));
    QCOMPARE(breakdown.value(u"data"_s).toMap().value(u"by_genre"_s).toList().size(), 1);

    _f->site.route("GET", SiteDouble::apiPath(u"/community/watch-stats"),
                   ScriptedResponse::json(200, R"({"success":true,"ratings":{"count":"2"}})"));
    // The count is stricter than the average above: "2" as a string makes the whole reply
    // unreadable, and the call reports a broken connection.
    QCOMPARE(Fixture::run(ReelmondeWatchStatsApi::getCommunityWatchStats(u"month"_s)).value(u"code"_s),
             QVariant(u"client_network"_s));
    const QByteArray refusal = R"({"code":"rest_forbidden","message":"no"})";
    _f->site.route("GET", SiteDouble::apiPath(u"/community/watch-stats"), ScriptedResponse::json(403, refusal));
    const QVariantMap refused = Fixture::run(ReelmondeWatchStatsApi::getCommunityWatchStats(u"month"_s));
    QCOMPARE(refused.value(u"code"_s), QVariant(u"rest_forbidden"_s));
    QCOMPARE(refused.value(u"statusCode"_s), QVariant(403));
    QCOMPARE(refused.value(u"errorMessage"_s).toString(), mappedText(403, refusal));
}

void TestCommunityApi::activityFeedQuery()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/community/reviews"),
                   ScriptedResponse::json(200, R"({"success":true})"));
    Fixture::run(ReelmondeActivityFeedsApi::getCommunityReviews(2, u"popular"_s, u"following"_s));
    // Signed in, a feed request carries the scope and no language. The page size of 15 is set by
    // the call.
    QCOMPARE(_f->onlyRequest().query,
             (Query {{u"page"_s, u"2"_s},
                     {u"per_page"_s, u"15"_s},
                     {u"sort"_s, u"popular"_s},
                     {u"user_scope"_s, u"following"_s}}));
    _f->site.clearRequests();
    _f->signOut();
    Fixture::run(ReelmondeActivityFeedsApi::getCommunityReviews(1, u" recent"_s, u"Following"_s));
    // The signed-out request drops the capitalised scope and ends in language=en. The sort is sent
    // as given, with its leading space, so callers have to pass it in its exact form.
    QCOMPARE(
        _f->onlyRequest().query,
        (Query {{u"page"_s, u"1"_s}, {u"per_page"_s, u"15"_s}, {u"sort"_s, u" recent"_s}, {u"language"_s, u"en"_s}}));

    const QVariantMap invalid = Fixture::run(ReelmondeActivityFeedsApi::getUserProfileWatches(0, 1, u"recent"_s));
    QCOMPARE(invalid.value(u"code"_s), QVariant(u"invalid_user"_s));
    QCOMPARE(invalid.value(u"errorMessage"_s), QVariant(u"Invalid user"_s));
    // Still the one request of the feed call above: user id 0 is refused with its own code before
    // anything is sent.
    QCOMPARE(_f->site.requests().size(), 1);
}

// Feed items are read loosely, and the string "x" is dropped, which leaves two of three.
void TestCommunityApi::activityFeedReplies()
{
    _f->site.route("GET", SiteDouble::apiPath(u"/user/4/watches"),
                   ScriptedResponse::json(200, R"({"success":true,"items":["x",{"rating":0,"watched_at":2024,
                       "entry":{"id":7,"year":1999}},{"rating":"8","watched_at":null}]})"));
    const QVariantMap page = Fixture::run(ReelmondeActivityFeedsApi::getUserProfileWatches(4, 3, u"recent"_s));
    const QVariantList items = page.value(u"items"_s).toList();
    QCOMPARE(items.size(), 2);
    const auto first = items[0].value<UserProfileWatchItem>();
    // A rating of 0 means unrated and gives an empty optional, not a score of 0.
    QVERIFY(!first.rating);
    // Numbers are accepted where text is expected: 2024 becomes "2024", and so does the year of
    // the entry below. A null date stays empty.
    QCOMPARE(first.watchedAt, u"2024"_s);
    QCOMPARE(first.entry.year, u"1999"_s);
    QVERIFY(!items[1].value<UserProfileWatchItem>().watchedAt);
    // Without pagination in the reply the page is the requested 3, and the total is the 2 items
    // kept. unique_total holds an explicit null; an invalid QVariant would not compare equal to
    // it.
    QCOMPARE(page.value(u"pagination"_s).toMap(),
             (QVariantMap {{u"page"_s, 3},
                           {u"total_pages"_s, 1},
                           {u"total"_s, 2},
                           {u"unique_total"_s, QVariant::fromValue(nullptr)}}));

    // The author id is a string, which breaks the whole reply instead of one item. Both feeds get
    // the same answer, to show that they report it differently: the profile feed with
    // client_network, the community feed with a text and no code.
    const auto badAuthor = ScriptedResponse::json(200, R"({"success":true,"items":[{"author":{"user_id":"3"}}]})");
    _f->site.route("GET", SiteDouble::apiPath(u"/user/4/ratings"), badAuthor);
    _f->site.route("GET", SiteDouble::apiPath(u"/community/ratings"), badAuthor);
    QCOMPARE(Fixture::run(ReelmondeActivityFeedsApi::getUserProfileRatings(4, 1, u"recent"_s)).value(u"code"_s),
             QVariant(u"client_network"_s));
    const QVariantMap community = Fixture::run(ReelmondeActivityFeedsApi::getCommunityRatings(1, u"recent"_s, {}));
    QCOMPARE(community.keys(), (QStringList {u"errorMessage"_s, u"success"_s}));
    QCOMPARE(community.value(u"errorMessage"_s), QVariant(networkText()));
}

void TestCommunityApi::badges()
{
    const QVariantMap invalid = Fixture::run(ReelmondeBadgesApi::getUserBadges(0));
    QCOMPARE(invalid.value(u"errorMessage"_s), QVariant(u"Invalid user"_s));
    QVERIFY(_f->site.requests().isEmpty());
    _f->site.route("GET", SiteDouble::apiPath(u"/user/4/badges"),
                   ScriptedResponse::json(200, R"({"success":true,"badges":[3,{"category":"critico","level":1}]})"));
    // The number in the list is skipped, and the badge object stays.
    QCOMPARE(Fixture::run(ReelmondeBadgesApi::getUserBadges(4)).value(u"badges"_s).toList().size(), 1);
    _f->site.route("GET", SiteDouble::apiPath(u"/user/4/badges"),
                   ScriptedResponse::json(404, R"({"code":"x","message":"Nope"})"));
    const QVariantMap refused = Fixture::run(ReelmondeBadgesApi::getUserBadges(4));
    // The text of the site is shown as it is, and its code is left out.
    QCOMPARE(refused.value(u"errorMessage"_s), QVariant(u"Nope"_s));
    QVERIFY(!refused.contains(u"code"_s));
    _f->site.route("GET", SiteDouble::apiPath(u"/user/4/badges"),
                   ScriptedResponse::json(200, R"({"success":true,"badges":{"a":1}})"));
    // An object in place of the list is a failure here, whereas fetchPacks answers the same
    // mistake with an empty list.
    QCOMPARE(Fixture::run(ReelmondeBadgesApi::getUserBadges(4)).value(u"success"_s), QVariant(false));
}

// The .moc include has to stay below the class: Q_OBJECT is used in a .cpp file, so the code
// generated by moc is compiled right here and needs the full class definition above it.
REELMONDE_GUILESS_TEST_CASE(TestCommunityApi)
#include "test_community_api.moc"
