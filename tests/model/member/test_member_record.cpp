/*
 * Checks how a member record is read from JSON, written back, merged with a partial answer and
 * asked about its ads-free time. Literals go through parse into the record's readers, and tests
 * with a _data partner run once per row. The reading rules differ by field: some wrong types throw
 * JsonTypeError, others fall back quietly, and the tests pin which does which. No state is shared
 * between tests, and the days-left test passes its own clock.
 */
#include "core/json_read.h"
#include "model/member/reelmonde_user.h"
#include "support/test_case.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Malformed text gives a null document, whose object is empty, so a typo in a literal shows up as
// a record of defaults and not as a parse error.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestMemberRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyJsonTakesDefaults();
    void blankMemberDiffersInLanguage();
    void fieldRules();
    void wrongTypesFail_data();
    void wrongTypesFail();
    void adsFreeUntil_data();
    void adsFreeUntil();
    void musicAndVideoPaths();
    void toJsonOrderAndRoundTrip();
    void adsFreeDaysRemaining_data();
    void adsFreeDaysRemaining();
    void mergedOverKeepsWhatTheAnswerLacks();
};

void TestMemberRecord::emptyJsonTakesDefaults()
{
    const ReelmondeUser user = ReelmondeUser::fromJson({});
    QCOMPARE(user.id, 0);
    QCOMPARE(user.language, u"es"_s);
    QCOMPARE(user.titleDisplayPreference, u"localized"_s);
    QCOMPARE(user.dateFormat, u"dd/MM/yyyy"_s);
    QCOMPARE(user.startDayWeek, u"monday"_s);
    QVERIFY(user.username.isEmpty() && user.email.isEmpty() && user.rankSlug.isEmpty());
    QCOMPARE(user.ticketsTotal, 0);
    QVERIFY(!user.marketingConsent && !user.isOnline);
    QVERIFY(user.videoPaths.isEmpty() && user.musicPaths.isEmpty());
    QVERIFY(!user.adsFreeUntil.isValid());
    QCOMPARE(user.soulmateAffinity, std::nullopt);
    QCOMPARE(user.soulmateCommonCount, std::nullopt);
    QVERIFY(!user.isSignedIn());
}

void TestMemberRecord::blankMemberDiffersInLanguage()
{
    // A default-constructed record starts in "en" while fromJson falls back to "es". Once that
    // field is levelled, comparing whole records catches a default changed in one place and not in
    // the other.
    ReelmondeUser blank;
    ReelmondeUser read = ReelmondeUser::fromJson({});
    QCOMPARE(blank.language, u"en"_s);
    read.language = u"en"_s;
    QCOMPARE(blank, read);
}

void TestMemberRecord::fieldRules()
{
    // Counters drop their fraction: 1234.9 reads as 1234 and 4.7 as 4, where rounding would give
    // 5. rank_slug is trimmed but display_name keeps its blanks. For the two block flags, 1 and
    // "true" read as false without an error, and an object under profile_blocked does not make the
    // read throw either.
    const ReelmondeUser user = ReelmondeUser::fromJson(parse(R"({"email":"b@x","tickets_total":1234.9,
        "rank_slug":"  maestro ","display_name":" Ana ","i_blocked_them":1,"they_blocked_me":"true","is_online":true,
        "soulmate_affinity":3,"soulmate_common_count":4.7,"profile_blocked":{"odd":1}})"));
    QCOMPARE(user.email, u"b@x"_s);
    QCOMPARE(user.ticketsTotal, 1234);
    QCOMPARE(user.rankSlug, u"maestro"_s);
    QCOMPARE(user.displayName, u" Ana "_s);
    QVERIFY(!user.iBlockedThem);
    QVERIFY(!user.theyBlockedMe);
    QVERIFY(user.isOnline);
    QCOMPARE(user.soulmateAffinity, 3.0);
    QCOMPARE(user.soulmateCommonCount, 4);
    // With both keys present user_email wins; email serves when user_email is missing, as in the
    // record above.
    QCOMPARE(ReelmondeUser::fromJson(parse(R"({"user_email":"a@x","email":"b@x"})")).email, u"a@x"_s);
}

void TestMemberRecord::wrongTypesFail_data()
{
    // Each row holds a single key, so an exception can come from that key alone. Text under
    // marketing_consent throws, unlike the text under they_blocked_me in fieldRules, which reads
    // as false.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("id as text") << QByteArray(R"({"id":"7"})");
    QTest::newRow("username as number") << QByteArray(R"({"username":7})");
    QTest::newRow("consent as text") << QByteArray(R"({"marketing_consent":"true"})");
    QTest::newRow("counter as bool") << QByteArray(R"({"watch_count":true})");
    QTest::newRow("music paths as text") << QByteArray(R"({"music_paths":"a"})");
    QTest::newRow("account status as number") << QByteArray(R"({"account_status":1})");
    QTest::newRow("affinity as text") << QByteArray(R"({"soulmate_affinity":"0.5"})");
}

void TestMemberRecord::wrongTypesFail()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ReelmondeUser::fromJson(parse(json)));
}

void TestMemberRecord::adsFreeUntil_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QDateTime>("expected");
    // This is 2023-11-14 22:13:20 UTC. Seconds and milliseconds arrive as plain numbers and are
    // told apart by size: 1700000000000 has to be divided by 1000, while 1700000000.9 just loses
    // its fraction.
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    QTest::newRow("seconds") << QByteArray(R"({"v":1700000000})") << instant;
    QTest::newRow("milliseconds") << QByteArray(R"({"v":1700000000000})") << instant;
    QTest::newRow("real seconds") << QByteArray(R"({"v":1700000000.9})") << instant;
    QTest::newRow("zero") << QByteArray(R"({"v":0})") << QDateTime();
    QTest::newRow("negative") << QByteArray(R"({"v":-5})") << QDateTime();
    QTest::newRow("null") << QByteArray(R"({"v":null})") << QDateTime();
    QTest::newRow("utc text") << QByteArray(R"({"v":"2023-11-14T22:13:20Z"})") << instant;
    QTest::newRow("offset text") << QByteArray(R"({"v":"2023-11-14T23:13:20+01:00"})") << instant;
    // Text without a zone is read as local time, so the expected value is built in the machine's
    // own zone and then converted. A fixed UTC value would fail wherever local time differs from
    // UTC.
    QTest::newRow("local text") << QByteArray(R"({"v":"2023-11-14 22:13:20"})")
                                << QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20)).toUTC();
    QTest::newRow("garbage") << QByteArray(R"({"v":"soon"})") << QDateTime();
    QTest::newRow("empty text") << QByteArray(R"({"v":"  "})") << QDateTime();
}

void TestMemberRecord::adsFreeUntil()
{
    QFETCH(QByteArray, json);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = ReelmondeUser::parseAdsFreeUntil(parse(json).value(u"v"));
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(parsed, expected);
        // QDateTime equality compares instants whatever their zone, so this separate check is what
        // holds the parser to returning UTC.
        QCOMPARE(parsed.timeSpec(), Qt::UTC);
    }
}

void TestMemberRecord::musicAndVideoPaths()
{
    // Music text is trimmed, an object gives its path, 12 becomes "12", and the object without a
    // path, null and the empty text are dropped. Of six video entries two stay. The doubled
    // backslash is JSON's escape for one, which becomes a slash, giving C:/Films; c:/films repeats
    // that path in other letter case and is dropped, so the first spelling and scope win. An
    // unknown scope, an empty path and bare text are dropped too.
    const ReelmondeUser user = ReelmondeUser::fromJson(parse(R"({
        "music_paths":["  /music/a  ",{"path":"/music/b"},{"other":1},null,"",12],
        "video_paths":[{"path":" C:\\Films ","library_scope":" Pelicula "},{"path":"c:/films","library_scope":"serie"},
                       {"path":"/x","library_scope":"unknown"},{"path":"","library_scope":"serie"},"junk",
                       {"path":"/docs","library_scope":"documental"}]})"));
    QCOMPARE(user.musicPaths, (QStringList {u"/music/a"_s, u"/music/b"_s, u"12"_s}));
    QCOMPARE(user.videoPaths.size(), 2);
    QCOMPARE(user.videoPaths.at(0).path, u"C:/Films"_s);
    QCOMPARE(user.videoPaths.at(0).libraryScope, u"pelicula"_s);
    QCOMPARE(user.videoPaths.at(1).path, u"/docs"_s);
    // listFromJson answers a value that is no array with an empty list, whereas fromJson throws
    // for music_paths given as text.
    QVERIFY(ReelmondeVideoPathRow::listFromJson(QJsonValue(u"x"_s)).isEmpty());
}

void TestMemberRecord::toJsonOrderAndRoundTrip()
{
    // is_online and user_registered are set here although toJson leaves them out, so that the
    // round trip below can show them lost.
    ReelmondeUser user = ReelmondeUser::fromJson(parse(R"({"id":5,"username":"ana","email":"a@x","tickets_total":9,
        "is_online":true,"user_registered":"2020","music_paths":["/m"],
        "video_paths":[{"path":"/v","library_scope":"serie"}]})"));
    const OrderedJsonObject json = user.toJson();
    // A QJsonObject would hand its keys back sorted, so the written order needs OrderedJsonObject.
    // A new key in toJson must be added to this list at its exact place.
    QCOMPARE(json.keys(),
             (QStringList {u"id"_s,
                           u"username"_s,
                           u"user_email"_s,
                           u"user_url"_s,
                           u"display_name"_s,
                           u"first_name"_s,
                           u"last_name"_s,
                           u"description"_s,
                           u"avatar_url"_s,
                           u"cover_url"_s,
                           u"language"_s,
                           u"title_display_preference"_s,
                           u"date_format"_s,
                           u"start_day_week"_s,
                           u"country"_s,
                           u"birthdate"_s,
                           u"reelmonde_vintorium_user"_s,
                           u"marketing_consent"_s,
                           u"comment_count"_s,
                           u"library_rating_count"_s,
                           u"watch_count"_s,
                           u"likes_received"_s,
                           u"dislikes_received"_s,
                           u"likes_given"_s,
                           u"dislikes_given"_s,
                           u"tickets_current"_s,
                           u"tickets_total"_s,
                           u"ads_free_until"_s,
                           u"rank_slug"_s,
                           u"authored_post_count"_s,
                           u"video_paths"_s,
                           u"music_paths"_s}));
    QCOMPARE(json.value(u"ads_free_until"_s), QVariant(QString()));
    const QByteArray text = json.toJson();
    // The closing brace in the expected text pins music_paths as the last key and the output as
    // compact. A music path read from plain text is written as an object with a path, a form the
    // reader also takes.
    QVERIFY(text.contains(R"("video_paths":[{"path":"/v","library_scope":"serie"}],"music_paths":[{"path":"/m"}]})"));

    const ReelmondeUser back = ReelmondeUser::fromJson(QJsonDocument::fromJson(text).object());
    QVERIFY(!back.adsFreeUntil.isValid());
    QVERIFY(!back.isOnline);
    QVERIFY(back.userRegistered.isEmpty());
    // With the two unwritten fields levelled, comparing whole records covers the other compared
    // fields, including email, which came in as email and went out as user_email.
    user.isOnline = false;
    user.userRegistered.clear();
    QCOMPARE(back, user);

    user.adsFreeUntil = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
    QCOMPARE(user.toJson().value(u"ads_free_until"_s), QVariant(u"2023-11-14T22:13:20.123Z"_s));
    QCOMPARE(ReelmondeUser::fromJson(QJsonDocument::fromJson(user.toJson().toJson()).object()).adsFreeUntil,
             user.adsFreeUntil);
}

void TestMemberRecord::adsFreeDaysRemaining_data()
{
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("adsFree");
    // Part days count as whole ones: 1 second left gives 1 day, 86400 seconds exactly 1, and 86401
    // already 2. With zero seconds left the time is over, so the limit itself is not ads-free.
    QTest::newRow("one second") << qint64(1) << 1 << true;
    QTest::newRow("exactly a day") << qint64(86400) << 1 << true;
    QTest::newRow("a day and a second") << qint64(86401) << 2 << true;
    QTest::newRow("past") << qint64(-10) << 0 << false;
    QTest::newRow("now") << qint64(0) << 0 << false;
}

void TestMemberRecord::adsFreeDaysRemaining()
{
    QFETCH(qint64, secondsLeft);
    QFETCH(int, days);
    QFETCH(bool, adsFree);
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    ReelmondeUser user;
    QCOMPARE(user.adsFreeDaysRemaining(now), 0);
    user.adsFreeUntil = now.addSecs(secondsLeft);
    QCOMPARE(user.adsFreeDaysRemaining(now), days);
    QCOMPARE(user.isAdsFree(now), adsFree);
}

// A public answer about the signed-in member: what it sends replaces the held record's fields, what it leaves
// out (the private fields) is kept, also when the held value differs from the defaults.
void TestMemberRecord::mergedOverKeepsWhatTheAnswerLacks()
{
    ReelmondeUser held;
    held.id = 2;
    held.username = u"moviegoer"_s;
    held.email = u"moviegoer@example.org"_s;
    held.language = u"fr"_s;
    held.startDayWeek = u"sunday"_s;
    held.titleDisplayPreference = u"original"_s;
    held.marketingConsent = true;
    held.adsFreeUntil = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    held.musicPaths = {u"/music"_s};
    held.description = u"old"_s;
    held.ticketsCurrent = 5;
    const QJsonObject answer {{u"id"_s, 2},
                              {u"username"_s, u"moviegoer"_s},
                              {u"description"_s, u"new"_s},
                              {u"tickets_current"_s, 9},
                              {u"user_registered"_s, u"2023-03-25 09:30:00"_s}};
    const ReelmondeUser merged = ReelmondeUser::mergedOver(held, answer);
    QCOMPARE(merged.description, u"new"_s);
    QCOMPARE(merged.ticketsCurrent, 9);
    QCOMPARE(merged.userRegistered, u"2023-03-25 09:30:00"_s);
    QCOMPARE(merged.email, held.email);
    QCOMPARE(merged.language, held.language);
    QCOMPARE(merged.startDayWeek, held.startDayWeek);
    QCOMPARE(merged.titleDisplayPreference, held.titleDisplayPreference);
    QCOMPARE(merged.marketingConsent, true);
    QCOMPARE(merged.adsFreeUntil, held.adsFreeUntil);
    QCOMPARE(merged.musicPaths, held.musicPaths);
    // A key the answer does send, even empty, replaces the field.
    const ReelmondeUser cleared = ReelmondeUser::mergedOver(held, {{u"user_email"_s, QString()}});
    QCOMPARE(cleared.email, QString());
    // Still the old text after the first merge returned the new one, so mergedOver leaves the held
    // record untouched.
    QCOMPARE(cleared.description, u"old"_s);
}

REELMONDE_GUILESS_TEST_CASE(TestMemberRecord)
#include "test_member_record.moc"
