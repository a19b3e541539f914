/*
 * Feeds short JSON texts to the record parsers for the ticket ledger, badges, roulette wheel,
 * leaderboard, follow counters and profile statistics, then compares the resulting fields with
 * fixed values. Qt Test calls a slot ending in _data first to fill a table, then runs the slot of
 * the same name once per row, fetching columns by their text names. The expectations separate
 * three outcomes for odd input: a default value, a silently dropped part, or a thrown
 * JsonTypeError. The test slots share no state, so each can be run alone.
 */
#include "core/json_read.h"
#include "model/profile/user_profile_rating_item.h"
#include "model/profile/user_profile_review_item.h"
#include "model/profile/user_profile_watch_stats.h"
#include "model/social/follow_stats.h"
#include "model/social/leaderboard_metric.h"
#include "model/ticket/mycred_ticket_log_entry.h"
#include "model/ticket/reelmonde_badge_progress.h"
#include "model/ticket/reelmonde_ticket_pack.h"
#include "model/ticket/roulette_wheel_segment.h"
#include "support/test_case.h"

#include <QDate>

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

using Wheel = QList<RouletteWheelSegment>;

// Qt Test finds the slots through the meta-object and pairs a test with its table by name, so
// renaming a test means renaming its _data slot too.
class TestCommunityRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wheelReadings_data();
    void wheelReadings();
    void ledgerDetailsKeptOnlyWhenShowable_data();
    void ledgerDetailsKeptOnlyWhenShowable();
    void ledgerRowFields();
    void ledgerRowRejectsWrongTypes_data();
    void ledgerRowRejectsWrongTypes();
    void memberDisplayLine_data();
    void memberDisplayLine();
    void badgeLevels();
    void badgeRejectsWrongTypes();
    void leaderboardMetricWireForms_data();
    void leaderboardMetricWireForms();
    void followCounters();
    void ticketPack();
    void statisticsDefaults();
    void statisticsAliasesAndRows();
    void statisticsRejectWrongTypes_data();
    void statisticsRejectWrongTypes();
    void copyWithBreakdownsKeepsTheRest();
    void activityItems();
};

// No parse error is reported here: malformed text or a top-level list gives an empty object. A
// typo in a literal therefore shows up as default field values, not as a parse failure.
static QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Wraps the text as {"v":...} and takes the member back out, so a bare list or a bare null can be
// tested as a value in its own right. With "null" the result is a JSON null, not an undefined
// value.
static QJsonValue parseValue(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(R"({"v":)") + text + "}").object().value(u"v");
}

// Rows fall into two groups: lists with at least one usable element, which give just those
// segments, and input with none, which gives the default wheel.
void TestCommunityRecords::wheelReadings_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Wheel>("expected");
    const auto r = RouletteWheelSegment::retry();
    // Pointer to the static factory, so that t(10) below reads as a ticket segment worth 10.
    const auto t = &RouletteWheelSegment::ofTickets;
    QTest::newRow("numbers, bare zero, retry object") << "[10, 0, {\"retry\": true}]"_ba << Wheel {t(10), r, r};
    // Zero means different things by form: the bare 0 in the row above is a retry, while an object
    // that says tickets 0 stays a ticket segment worth nothing.
    QTest::newRow("object with zero tickets is no retry") << "[{\"tickets\": 0}]"_ba << Wheel {t(0)};
    // The retry flag counts when it is a JSON true. The number 1 is not a boolean, so the segment
    // falls through to its 3 tickets.
    QTest::newRow("retry given as 1 is a ticket segment") << "[{\"retry\": 1, \"tickets\": 3}]"_ba << Wheel {t(3)};
    // Truncation goes toward zero: -1.5 becomes -1, where rounding down would give -2.
    QTest::newRow("reals truncate") << "[2.9, -1.5]"_ba << Wheel {t(2), t(-1)};
    // Unusable elements are dropped one by one without spoiling the list, and numeric text such as
    // "5" is not converted. Negative numbers are kept.
    QTest::newRow("garbage elements skipped") << "[\"5\", null, [1], -3]"_ba << Wheel {t(-3)};
    // Once every element has been skipped the list counts as empty, so the default wheel is
    // returned instead of a wheel without segments.
    QTest::newRow("texts only") << "[\"a\", \"b\"]"_ba << RouletteWheelSegment::defaultWheel();
    QTest::newRow("empty list") << "[]"_ba << RouletteWheelSegment::defaultWheel();
    QTest::newRow("missing") << "null"_ba << RouletteWheelSegment::defaultWheel();
    QTest::newRow("object") << "{\"0\": 10}"_ba << RouletteWheelSegment::defaultWheel();
}

void TestCommunityRecords::wheelReadings()
{
    QFETCH(QByteArray, json);
    QFETCH(Wheel, expected);
    // List equality also checks order, so segments must come out in the order the server sent
    // them.
    QCOMPARE(RouletteWheelSegment::fromApiList(parseValue(json.constData())), expected);
}

// Each row states which of the four optional details survive parsing. A detail that lacks its key
// content is dropped without an error, and the rest of the entry is still read.
void TestCommunityRecords::ledgerDetailsKeptOnlyWhenShowable_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<bool>("commentVote");
    QTest::addColumn<bool>("libraryRating");
    QTest::newRow("all present") << R"({"transfer":{"direction":"sent"},"badge":{"category":"critico"},
              "comment_vote":{"voter_user_id":3,"voter_login":"ana"},"library_rating":{"kind":"rate","value":8}})"_ba
                                 << true << true << true << true;
    // The metal alone does not keep a badge: with title and category both blank after trimming,
    // the whole detail goes.
    QTest::newRow("blank badge title and category")
        << R"({"badge":{"title":"  ","category":" ","metal":"oro"}})"_ba << false << false << false << false;
    QTest::newRow("badge with title only") << R"({"badge":{"title":"First"}})"_ba << false << true << false << false;
    // The voter id decides here: with id 0 the vote is dropped even though a login is present,
    // while id 5 without any name is kept in the next row.
    QTest::newRow("voter id 0") << R"({"comment_vote":{"voter_user_id":0,"voter_login":"ana"}})"_ba << false << false
                                << false << false;
    QTest::newRow("voter without any name")
        << R"({"comment_vote":{"voter_user_id":5}})"_ba << false << false << true << false;
    // A rating needs a non-blank kind; the value 8 does not save it.
    QTest::newRow("blank rating kind") << R"({"library_rating":{"kind":"  ","value":8}})"_ba << false << false << false
                                       << false;
    // A list where an object is expected is treated as no transfer, not as a type error.
    QTest::newRow("transfer as a list") << R"({"transfer":[{"direction":"sent"}]})"_ba << false << false << false
                                        << false;
}

void TestCommunityRecords::ledgerDetailsKeptOnlyWhenShowable()
{
    QFETCH(QByteArray, row);
    const MycredTicketLogEntry entry = MycredTicketLogEntry::fromJson(parse(row.constData()));
    // QTEST compares with the current row's column of that name, so the strings must match those
    // given to addColumn.
    QTEST(entry.transfer.has_value(), "transfer");
    QTEST(entry.badge.has_value(), "badge");
    QTEST(entry.commentVote.has_value(), "commentVote");
    QTEST(entry.libraryRating.has_value(), "libraryRating");
}

// Reads one well-filled row to pin trimming, number conversion and the flattening of the nested
// link object into the entry.
void TestCommunityRecords::ledgerRowFields()
{
    const MycredTicketLogEntry entry = MycredTicketLogEntry::fromJson(parse(R"({
        "id": 9, "ref": " transfer ", "ref_id": 4, "user_id": 12.0, "user_login": "bea", "creds": -2.5,
        "time": 1700000000, "ctype": "mycred_default",
        "link": {"library_entry_id": 33, "post_title": " Heat ", "content_label": " 1080p ", "comment_id": 2},
        "transfer": {"direction": "Sent", "counterparty_user_id": 4},
        "badge": {"title": "Critic", "level": "2"}})"));
    // The ref keeps its surrounding spaces, unlike the link's title and content label, which are
    // trimmed below.
    QCOMPARE(entry.ref, u" transfer "_s);
    QCOMPARE(entry.userId, 12);
    QCOMPARE(entry.creds, -2.5);
    QCOMPARE(entry.time, 1700000000);
    QCOMPARE(entry.libraryEntryId, 33);
    QCOMPARE(entry.postTitle, u"Heat"_s);
    QCOMPARE(entry.contentLabel, u"1080p"_s);
    // Direction matching is case-sensitive: "Sent" is neither sent nor received, although the
    // transfer itself is kept.
    QVERIFY(!entry.transfer->isSent());
    QVERIFY(!entry.transfer->isReceived());
    QVERIFY(entry.badge);
    // A badge level given as the text "2" leaves the level unset instead of throwing; the title is
    // what keeps the badge.
    QVERIFY(!entry.badge->level);

    // A link that is not an object acts like a missing one, so its fields take their defaults and
    // the text "33" is not read as an id.
    const MycredTicketLogEntry noLink = MycredTicketLogEntry::fromJson(parse(R"({"link": "33"})"));
    QCOMPARE(noLink.libraryEntryId, 0);
    QVERIFY(noLink.postTitle.isEmpty());
    QVERIFY(!noLink.transfer);
}

// Each row holds one member of the wrong JSON type, at the top level or inside a nested object.
// Numeric text is refused as well: "5" is not accepted for creds.
void TestCommunityRecords::ledgerRowRejectsWrongTypes_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::newRow("creds as text") << R"({"creds":"5"})"_ba;
    // Type checks also cover id and ctype, so a bad value there rejects the row just as bad creds
    // do.
    QTest::newRow("unkept id as text") << R"({"id":"9"})"_ba;
    QTest::newRow("unkept ctype as number") << R"({"ctype":1})"_ba;
    QTest::newRow("link comment id as text") << R"({"link":{"comment_id":"2"}})"_ba;
    QTest::newRow("transfer counterparty id as text") << R"({"transfer":{"counterparty_user_id":"4"}})"_ba;
    QTest::newRow("badge id as text") << R"({"badge":{"badge_id":"1","title":"x"}})"_ba;
}

void TestCommunityRecords::ledgerRowRejectsWrongTypes()
{
    QFETCH(QByteArray, row);
    // The check fails both when nothing is thrown and when an exception of another type is thrown.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, MycredTicketLogEntry::fromJson(parse(row.constData())));
}

// The order of preference is display name, then login, then id. Names are trimmed first, so one
// made of spaces counts as missing.
void TestCommunityRecords::memberDisplayLine_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("display name wins") << u" Ana B "_s << u"ana"_s << 7 << u"Ana B"_s;
    QTest::newRow("login next") << u"  "_s << u" ana "_s << 7 << u"ana"_s;
    QTest::newRow("id last") << QString() << QString() << 7 << u"ID 7"_s;
    // Id 0 means no known member, so the line is empty and not "ID 0".
    QTest::newRow("nothing") << QString() << QString() << 0 << QString();
}

// Runs one table against both the transfer and the comment vote, so the two must name a member by
// the same rules. The fields are set directly, which leaves JSON parsing out of the result.
void TestCommunityRecords::memberDisplayLine()
{
    QFETCH(QString, displayName);
    QFETCH(QString, login);
    QFETCH(int, id);
    MycredTicketTransferInfo transfer;
    transfer.counterpartyDisplayName = displayName;
    transfer.counterpartyLogin = login;
    transfer.counterpartyUserId = id;
    QTEST(transfer.displayLine(), "expected");
    MycredTicketCommentVoteInfo vote;
    vote.voterDisplayName = displayName;
    vote.voterLogin = login;
    vote.voterUserId = id;
    QTEST(vote.displayLine(), "expected");
}

// The first object omits or misuses several members to show the defaults, the second supplies
// them.
void TestCommunityRecords::badgeLevels()
{
    const ReelmondeBadgeProgress progress = ReelmondeBadgeProgress::fromJson(parse(R"({
        "category": " critico ", "count": 12.8, "next_min": null, "metal": "oro", "rewarded_level": 1,
        "tiers": [{"level": 0, "metal": " bronce ", "unlocked": true, "min": 1, "reward": 5},
                  {"metal": "plata", "unlocked": 1}, 3]})"));
    QCOMPARE(progress.category, u"critico"_s);
    QCOMPARE(progress.count, 12);
    // A missing level reads as -1 because 0 is a level that can be sent, as in the first tier.
    QCOMPARE(progress.level, -1);
    // A null next_min gives an empty optional, which stays distinct from a threshold of 0.
    QVERIFY(!progress.nextMin);
    QCOMPARE(progress.progress, 0.0);
    // Two of the three elements survive: the bare 3 is skipped because it is not an object.
    QCOMPARE(progress.tiers.size(), 2);
    QCOMPARE(progress.tiers[0].metal, u"bronce"_s);
    QVERIFY(progress.tiers[0].unlocked);
    QCOMPARE(progress.tiers[1].level, -1);
    // The number 1 does not count as true, so the tier stays locked.
    QVERIFY(!progress.tiers[1].unlocked);

    const ReelmondeBadgeProgress reached
        = ReelmondeBadgeProgress::fromJson(parse(R"({"level": 2, "next_min": 50, "progress": 0.5, "tiers": {}})"));
    QCOMPARE(reached.level, 2);
    QCOMPARE(reached.nextMin, 50);
    QCOMPARE(reached.progress, 0.5);
    // An object in place of the tier list gives no tiers and does not throw.
    QVERIFY(reached.tiers.isEmpty());
}

void TestCommunityRecords::badgeRejectsWrongTypes()
{
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ReelmondeBadgeProgress::fromJson(parse(R"({"metal": 3})")));
    // A type error inside one tier escapes the whole parse; the tier is not skipped as a
    // non-object element would be.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ReelmondeBadgeProgress::fromJson(parse(R"({"tiers": [{"min": "10"}]})")));
}

void TestCommunityRecords::leaderboardMetricWireForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // The order here is part of the test: a name's position is expected to be both the
    // enumerator's numeric value and its place in values(). Reordering the enum, or inserting a
    // metric anywhere but the end, breaks these rows.
    const QStringList wire = {u"tickets_total"_s,   u"tickets_current"_s, u"site_visits"_s,       u"roulette_spins"_s,
                              u"content_redeems"_s, u"watches"_s,         u"ratings"_s,           u"reviews"_s,
                              u"likes_received"_s,  u"likes_given"_s,     u"dislikes_received"_s, u"dislikes_given"_s};
    for (int i = 0; i < wire.size(); ++i)
        QTest::newRow(wire[i].toUtf8().constData()) << wire[i] << i;
    // Input is trimmed and lowercased before lookup; likes_given is the tenth name, hence index 9.
    QTest::newRow("capitals and spaces") << u"  LIKES_GIVEN "_s << 9;
    // The index -1 marks text that must give no metric. A partial name such as "likes" does not
    // match likes_given.
    QTest::newRow("unknown") << u"likes"_s << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestCommunityRecords::leaderboardMetricWireForms()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    const std::optional<LeaderboardMetric> metric = LeaderboardMetrics::fromApiValue(text);
    // Returning here keeps the dereferences below away from an empty optional.
    if (index < 0) {
        QVERIFY(!metric);
        return;
    }
    QCOMPARE(static_cast<int>(*metric), index);
    QCOMPARE(LeaderboardMetrics::values().at(index), *metric);
    // Checks the way back: "  LIKES_GIVEN " must come out as "likes_given".
    QCOMPARE(LeaderboardMetrics::apiValue(*metric), text.trimmed().toLower());
}

void TestCommunityRecords::followCounters()
{
    const FollowStats withNull
        = FollowStats::fromJson(parse(R"({"followers_count": 3.9, "blocked_count": null, "blocked_by_count": 2})"));
    // A null blocked_count becomes 0, while an absent one stays unset, as the next case shows. The
    // count 3.9 is cut to 3, and the missing following count reads as 0. The extra parentheses
    // keep the macro from splitting the braces at their commas.
    QCOMPARE(withNull, (FollowStats {3, 0, 0, 2}));
    const FollowStats absent = FollowStats::fromJson(parse(R"({"following_count": 1})"));
    QCOMPARE(absent, (FollowStats {0, 1, std::nullopt, std::nullopt}));
    // toString gives a form separate from the wire name, so it must not be used where apiValue is
    // expected.
    QCOMPARE(LeaderboardMetrics::toString(LeaderboardMetric::TicketsTotal), u"LeaderboardMetric.ticketsTotal"_s);
}

// An integer amount is accepted for the floating-point euro field, and a null currency does not
// make the parse fail, whereas a label given as a number does.
void TestCommunityRecords::ticketPack()
{
    const ReelmondeTicketPack pack = ReelmondeTicketPack::fromJson(
        parse(R"({"id": " p100 ", "tickets": 100, "amount_cents": 500, "amount_eur": 5, "currency": null})"));
    QCOMPARE(pack.id, u"p100"_s);
    QCOMPARE(pack.tickets, 100);
    QCOMPARE(pack.amountCents, 500);
    QCOMPARE(pack.amountEur, 5.0);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ReelmondeTicketPack::fromJson(parse(R"({"label": 5})")));
}

void TestCommunityRecords::statisticsDefaults()
{
    const UserProfileWatchStats stats = UserProfileWatchStats::fromJson(parse(R"({"busiest_day": [1]})"));
    QCOMPARE(stats.period, u"month"_s);
    // Missing year and month default to today's, so the expectation is taken from the clock.
    QCOMPARE(stats.year, QDate::currentDate().year());
    QCOMPARE(stats.month, QDate::currentDate().month());
    QVERIFY(!stats.rangeStart);
    QVERIFY(!stats.minutesWatched);
    // A list for busiest_day reads as no busiest day, without an error.
    QVERIFY(!stats.busiestDay);
    // The distribution has a fixed length of 19 even when no ratings were sent, so its size says
    // nothing about how many scores arrived.
    QCOMPARE(stats.ratings.distribution.size(), 19);
    QCOMPARE(stats.activityChart.granularity, u"day"_s);

    const UserProfileWatchStats given = UserProfileWatchStats::fromJson(
        parse(R"({"year": 2023, "month": 2, "minutes_watched": 0, "busiest_day": {"count": 3},
                  "period_range": {"start": "2023-02-01"}})"));
    QCOMPARE(given.year, 2023);
    // An explicit 0 is kept as a real value, whereas the missing member above leaves the optional
    // empty.
    QCOMPARE(given.minutesWatched, 0);
    // A busiest day without a date is still kept, with an empty date beside its count.
    QCOMPARE(given.busiestDay->date, QString());
    QCOMPARE(given.busiestDay->count, 3);
    QCOMPARE(given.rangeStart, u"2023-02-01"_s);
    QVERIFY(!given.rangeEnd);
    QVERIFY(!UserProfileWatchStats::fromJson(parse(R"({"busiest_day": null})")).busiestDay);
}

// Covers counters that may arrive under either of two keys, and lists holding malformed rows.
void TestCommunityRecords::statisticsAliasesAndRows()
{
    const UserProfileWatchStats stats = UserProfileWatchStats::fromJson(parse(R"({
        "reviews": {"count": 5, "likes": 4, "dislikes": 1, "dislikes_received": 2},
        "all_time_reviews": {"total": 9, "count": 5, "likes_received": 7, "likes": 4},
        "ratings": {"count": 2, "average": "7.5", "distribution": [{"score": 7.5, "count": 2}]},
        "by_genre": [{"label": "drama", "count": 4}, "comedy", {"label": "noir"}],
        "activity_chart": {"granularity": "month", "buckets": [{"key": "2024-01", "label": "Jan", "count": 2}]}})"));
    // There is no "total" here, so "count" supplies it; "likes" likewise fills likesReceived.
    QCOMPARE(stats.reviews.total, 5);
    QCOMPARE(stats.reviews.likesReceived, 4);
    QCOMPARE(stats.reviews.dislikesReceived, 2);
    // When both keys are sent the more specific one wins: total 9 over count 5, and likes_received
    // 7 over likes 4.
    QCOMPARE(stats.allTimeReviews.total, 9);
    QCOMPARE(stats.allTimeReviews.likesReceived, 7);
    // An average sent as text is left unset, while a count sent as text throws in the rejection
    // table below.
    QVERIFY(!stats.ratings.average);
    QCOMPARE(stats.ratings.distribution.size(), 19);
    // The bare text "comedy" is skipped, and the row without a count is kept with 0.
    QCOMPARE(stats.byGenre, (QList<ProfileStatsBreakdown> {{u"drama"_s, 4}, {u"noir"_s, 0}}));
    QCOMPARE(stats.activityChart.buckets.size(), 1);
    QCOMPARE(stats.activityChart.granularity, u"month"_s);
}

void TestCommunityRecords::statisticsRejectWrongTypes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("count as text") << R"({"ratings": {"count": "2"}})"_ba;
    // The fallback key is type-checked as strictly as the main one.
    QTest::newRow("older key as text") << R"({"reviews": {"likes": "4"}})"_ba;
    QTest::newRow("watches as list") << R"({"watches": []})"_ba;
    QTest::newRow("unkept no_date as text") << R"({"watches": {"no_date": "1"}})"_ba;
    // Strictness differs by member: an object for by_cast throws, whereas a list for busiest_day
    // is ignored in the defaults test.
    QTest::newRow("breakdown as object") << R"({"by_cast": {}})"_ba;
    QTest::newRow("period as number") << R"({"period": 1})"_ba;
}

void TestCommunityRecords::statisticsRejectWrongTypes()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, UserProfileWatchStats::fromJson(parse(json.constData())));
}

void TestCommunityRecords::copyWithBreakdownsKeepsTheRest()
{
    const UserProfileWatchStats stats = UserProfileWatchStats::fromJson(parse(
        R"({"period": "year", "by_genre": [{"label": "a"}], "by_cast": [{"label": "b"}], "watches": {"logs": 3}})"));
    const QList<ProfileStatsBreakdown> genres {{u"drama"_s, 4}};
    // The empty optional means leave that breakdown alone, so the cast rows survive while the
    // genres are replaced.
    const UserProfileWatchStats copy = stats.copyWithBreakdowns(std::nullopt, genres);
    QCOMPARE(copy.byGenre, genres);
    QCOMPARE(copy.byCast, stats.byCast);
    QCOMPARE(copy.period, u"year"_s);
    QCOMPARE(copy.watches.logs, 3);
    // The source object must keep its own genre rows, since the method returns a changed copy.
    QCOMPARE(stats.byGenre.first().label, u"a"_s);
}

// Checks that review and rating items tolerate missing parts, and that a short entry can be
// widened into a library card.
void TestCommunityRecords::activityItems()
{
    const UserProfileReviewItem review
        = UserProfileReviewItem::fromJson(parse(R"({"review": {"rating": 8, "content_raw": "Good"}, "author": [1]})"));
    QCOMPARE(review.rating, 8.0);
    QVERIFY(!review.author);
    // With no entry sent, a default one with id 0 and an empty title stands in, so callers can
    // read it without a presence check.
    QCOMPARE(review.entry.id, 0);
    QVERIFY(review.entry.title.isEmpty());

    const UserProfileRatingItem rating = UserProfileRatingItem::fromJson(
        parse(R"({"entry": {"id": 42, "title": "Ran", "year": 1985}, "author": {"user_id": 3, "username": "ana"}})"));
    QCOMPARE(rating.rating, 0.0);
    QCOMPARE(rating.author->userId, 3);
    const LibraryEntry card = rating.entry.toLibraryEntry();
    QCOMPARE(card.id, 42);
    // The numeric year 1985 becomes text on the card, and card fields the short entry does not
    // supply stay empty.
    QCOMPARE(card.year, u"1985"_s);
    QVERIFY(card.director.isEmpty() && card.country.isEmpty() && card.userListKeys.isEmpty());
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, UserProfileRatingItem::fromJson(parse(R"({"author": {"user_id": "3"}})")));
}

REELMONDE_GUILESS_TEST_CASE(TestCommunityRecords)
#include "test_community_records.moc"
