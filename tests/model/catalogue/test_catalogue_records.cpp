/*
 * Checks how the library, review, message and playback records are built from JSON and what their
 * derived values come to. Most tests turn a literal into a QJsonObject through one helper, pass it
 * to a record's fromJson or fromRow, and compare the resulting fields. Two outcomes recur for odd
 * input: the value is converted or replaced by a default, or a JsonTypeError is thrown, and which
 * one applies differs from key to key. Table-driven tests take their rows from the slot of the
 * same name ending in _data. The class holds no fields, so no test depends on another having run.
 */
#include "core/json_read.h"
#include "model/library/entry_list_stats.h"
#include "model/library/entry_watch.h"
#include "model/library/library_entry.h"
#include "model/library/library_tv_season.h"
#include "model/library/rating_score_bucket.h"
#include "model/library/user_list.h"
#include "model/media/playback_progress.h"
#include "model/review/library_review_group.h"
#include "model/social/conversation.h"
#include "model/social/private_message.h"
#include "support/test_case.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Malformed text gives a null document, whose object() is empty, so a typo in a literal does not
// fail here. It reaches the record as {} and shows up later as default values or as a missing-key
// exception.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new one must be a private slot. QCOMPARE
// and QVERIFY return from the current function on failure, which skips the remaining checks of
// that slot.
class TestCatalogueRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void libraryEntryReadsTolerantly()
    {
        // Covers the lenient side of the reader: the id 42.9 is truncated to 42, the integer 7 is
        // taken as a double, and surrounding spaces are trimmed. In the key list the blank and
        // null items drop out while the number 5 becomes the text "5", so four items leave two.
        const LibraryEntry entry = LibraryEntry::fromJson(object(
            R"({"id":42.9,"title":"Nosferatu","year":"1922","rating_average":7,"pais":"de","aporte_calidad":" HD ","aporte_rango":"   ","aporte_has_subtitles":null,"user_list_keys":["  likes ","",5,null]})"));
        QCOMPARE(entry.id, 42);
        QCOMPARE(entry.country, u"de"_s);
        QCOMPARE(entry.ratingAverage, std::optional<double>(7.0));
        QCOMPARE(entry.aporteQuality, std::optional<QString>(u"HD"_s));
        // A string of spaces trims to nothing and counts as absent, the same result as the
        // explicit null for the subtitles flag.
        QCOMPARE(entry.aporteRank, std::nullopt);
        QCOMPARE(entry.aporteHasSubtitles, std::nullopt);
        QCOMPARE(entry.userListKeys, QStringList({u"likes"_s, u"5"_s}));
        // The Value() accessors hand the optional on in another form: a present rating is valid,
        // an absent rank is null.
        QVERIFY(entry.ratingAverageValue().isValid());
        QVERIFY(entry.aporteRankValue().isNull());
    }

    // Each newRow is one run of the slot without the _data suffix. The column names given here
    // must match the names used by QFETCH there, and the types must agree too.
    void libraryEntryRejectsWrongKinds_data()
    {
        // These kinds are refused rather than converted. An id may be fractional but not text, and
        // a year must be text, since "1922" is accepted above and 1999 is not.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("numeric year") << QByteArray(R"({"id":1,"year":1999})");
        QTest::newRow("text id") << QByteArray(R"({"id":"1"})");
        QTest::newRow("text subtitles flag") << QByteArray(R"({"aporte_has_subtitles":"yes"})");
        QTest::newRow("keys not a list") << QByteArray(R"({"user_list_keys":"likes"})");
    }
    void libraryEntryRejectsWrongKinds()
    {
        QFETCH(QByteArray, json);
        // Passes only if the expression throws JsonTypeError or a type derived from it; returning
        // normally fails the row.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, LibraryEntry::fromJson(object(json.constData())));
    }

    void entryListStatsReadsTheStatsObject()
    {
        const EntryListStats stats = EntryListStats::fromJson(
            object(R"({"entry_id":3,"stats":{"likes":4,"watched":2.5,"reviews":1,"viewer_has_review":1}})"));
        // The counts come from the nested "stats" object, with 2.5 truncated to 2. The viewer flag
        // wants a real boolean, so the number 1 reads as false instead of throwing.
        QCOMPARE(stats.likes, 4);
        QCOMPARE(stats.watched, 2);
        QCOMPARE(stats.viewerHasReview, false);
        // A "stats" value that is an array is treated like missing stats and gives the default
        // record.
        QCOMPARE(EntryListStats::fromJson(object(R"({"stats":[]})")), EntryListStats());
        // Round trip: what toListStatsJson() writes must read back equal, so a field added to one
        // direction has to be added to the other.
        QCOMPARE(EntryListStats::fromJson(QJsonObject {{u"stats"_s, stats.toListStatsJson()}}), stats);
    }

    void distributionPlacesEveryBucketInRange()
    {
        // Rows are deliberately out of order and mixed with junk. A score may be a number or
        // numeric text, as "8" shows, and the bare string "nope" contributes nothing.
        const QJsonArray list
            = QJsonDocument::fromJson(
                  R"([{"score":7.5,"count":3},{"score":"8","count":1},{"score":12,"count":2},"nope",{"score":0.5,"count":9},{"count":4},{"score":"nan","count":6},{"score":"inf","count":7},{"score":"-inf","count":8},{"score":1.0,"count":5},{"score":10.0,"count":11}])")
                  .array();
        const QList<RatingScoreBucket> buckets = RatingScoreBucket::distributionFromJsonList(list);
        QCOMPARE(buckets.size(), RatingScoreBucket::bucketCount);
        // Buckets step by half a point from 1.0, so the index is (score - 1) * 2: 7.5 gives 13,
        // 8.0 gives 14 and 10.0 gives 18. A later row for the same index replaces the earlier one
        // instead of adding to it.
        QCOMPARE(buckets[13], (RatingScoreBucket {7.5, 3}));
        QCOMPARE(buckets[14], (RatingScoreBucket {8.0, 1}));
        // 1.0 is filled last by the explicit 1.0 row; the lower and unreadable scores landed there before.
        QCOMPARE(buckets[0], (RatingScoreBucket {1.0, 5}));
        QCOMPARE(buckets[18], (RatingScoreBucket {10.0, 11}));
        // A step that no row mentions keeps its own score with a count of zero, so the list has no
        // gaps.
        QCOMPARE(buckets[5], (RatingScoreBucket {3.5, 0}));
        QCOMPARE(RatingScoreBucket::distributionFromJsonList(std::nullopt),
                 RatingScoreBucket::emptyHalfStepDistribution());

        // Without later rows to overwrite them, out-of-range scores stay visible: the position is
        // clamped to the last or first bucket, but the bucket keeps the score it was given, 12.0
        // or 0.5.
        const QList<RatingScoreBucket> outOfRange = RatingScoreBucket::distributionFromJsonList(
            QJsonDocument::fromJson(R"([{"score":12,"count":2},{"score":0.5,"count":9}])").array());
        QCOMPARE(outOfRange[18], (RatingScoreBucket {12.0, 2}));
        QCOMPARE(outOfRange[0], (RatingScoreBucket {0.5, 9}));
    }

    void ratingLabels_data()
    {
        // Labels round to the nearest half and are then held within 1 to 10. Doubling shows it:
        // 7.25 becomes 14.5, rounds to 15 and gives 7.5, while 7.2 becomes 14.4, rounds to 14 and
        // gives 7 with no decimal part.
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("label");
        QTest::newRow("quarter rounds up") << 7.25 << u"7.5"_s;
        QTest::newRow("whole") << 7.2 << u"7"_s;
        QTest::newRow("below range") << 0.0 << u"1"_s;
        QTest::newRow("above range") << 10.6 << u"10"_s;
        QTest::newRow("half") << 9.5 << u"9.5"_s;
        // NaN fails ordinary comparisons, so a plain clamp does not settle it; the label must
        // still come out as the lower bound.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << u"1"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"10"_s;
    }
    void ratingLabels()
    {
        QFETCH(double, score);
        QFETCH(QString, label);
        QCOMPARE(formatRatingDistributionScore(score), label);
    }

    void episodeRef_data()
    {
        // The episode is padded to at least two characters and the season is not padded. "-1"
        // already fills two characters, so it gets no zero.
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("ref");
        QTest::newRow("padded") << 1 << 3 << u"1x03"_s;
        QTest::newRow("two digits") << 2 << 10 << u"2x10"_s;
        QTest::newRow("three digits") << 12 << 105 << u"12x105"_s;
        QTest::newRow("zeros") << 0 << 0 << u"0x00"_s;
        QTest::newRow("negative") << 1 << -1 << u"1x-1"_s;
    }
    void episodeRef()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, ref);
        QCOMPARE(LibraryTvEpisode::episodeRefOf(season, episode), ref);
    }

    void seasonSkipsNonObjectEpisodes()
    {
        // The stray 3 in the list is skipped without an exception, the title is trimmed and the
        // runtime 41.5 is truncated to 41.
        const LibraryTvSeason season = LibraryTvSeason::fromJson(object(
            R"({"season_number":2,"episodes":[{"episode_number":4,"title":" Pilot ","runtime":41.5,"watched":true},3]})"));
        QCOMPARE(season.episodes.size(), 1);
        QCOMPARE(season.episodes[0].title, u"Pilot"_s);
        QCOMPARE(season.episodes[0].runtime, std::optional<int>(41));
        QCOMPARE(season.episodes[0].watched, true);
        // An object in place of the episode list gives an empty season here, unlike user_list_keys
        // or review replies, where the wrong container throws.
        QCOMPARE(LibraryTvSeason::fromJson(object(R"({"episodes":{}})")).episodes.size(), 0);
    }

    void userListReadsAndCounts()
    {
        const UserList list = UserList::fromJson(
            object(R"({"id":9,"list_key":"noir","name":"Noir","contains_entry":true,"entry_count":3})"));
        QCOMPARE(list.createdAt, UserList::noDate());
        QCOMPARE(list.createdAt.date().year(), -1);
        QCOMPARE(list.containsEntry, std::optional<bool>(true));
        QCOMPARE(list.description, std::nullopt);
        // copyWith replaces the membership flag and the count and leaves the other fields alone,
        // as the name shows.
        const UserList toggled = list.copyWith(false, 2);
        QCOMPARE(toggled.containsEntry, std::optional<bool>(false));
        QCOMPARE(toggled.entryCount, 2);
        QCOMPARE(toggled.name, list.name);
        // The arguments are the current count, the old membership and the new one. Removal from 0
        // stays at 0, adding at maxEntryCount stays there, and an ordinary add takes 3 to 4.
        QCOMPARE(UserList::countAfterToggle(0, true, false), 0);
        QCOMPARE(UserList::countAfterToggle(UserList::maxEntryCount, false, true), UserList::maxEntryCount);
        QCOMPARE(UserList::countAfterToggle(3, false, true), 4);

        const UserList dated = UserList::fromJson(
            object(R"({"id":1,"list_key":"likes","name":"Likes","created_at":"2024-05-01 10:00:00"})"));
        // A list's date without a zone is read as local time, whereas the same form in a private
        // message is read as UTC.
        QCOMPARE(dated.createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(UserList::fromJson(object(R"({"id":1,"list_key":"a","name":"A","created_at":"junk"})")).createdAt,
                 UserList::noDate());
    }

    void userListRequiresItsKeys_data()
    {
        // id, list_key and name must be present with the right kind; a null id is as bad as a
        // missing name. is_public may be left out, as the other literals do, but text in its place
        // throws.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no name") << QByteArray(R"({"id":1,"list_key":"a"})");
        QTest::newRow("null id") << QByteArray(R"({"id":null,"list_key":"a","name":"A"})");
        QTest::newRow("numeric key") << QByteArray(R"({"id":1,"list_key":4,"name":"A"})");
        QTest::newRow("text public flag") << QByteArray(R"({"id":1,"list_key":"a","name":"A","is_public":"1"})");
    }
    void userListRequiresItsKeys()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, UserList::fromJson(object(json.constData())));
    }

    void entryWatchDates()
    {
        // A date alone means local midnight. Blank or unreadable text gives an invalid QDateTime,
        // not the noDate() value that UserList uses, so callers of the two types test for a
        // missing date differently.
        QCOMPARE(EntryWatch::fromJson(object(R"({"id":3,"entry_id":5,"watched_at":"2024-03-05"})")).watchedAt,
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
        QVERIFY(!EntryWatch::fromJson(object(R"({"id":3,"entry_id":5,"watched_at":"  "})")).watchedAt.isValid());
        QVERIFY(!EntryWatch::fromJson(object(R"({"id":3,"entry_id":5,"watched_at":"later"})")).watchedAt.isValid());
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, EntryWatch::fromJson(object(R"({"id":3})")));
    }

    void reviewLang_data()
    {
        // The value is trimmed, lower-cased and cut to its first two characters. The cut does not
        // look for a separator, so "fil" gives "fi" and "-es" gives "-e". Text shorter than two
        // characters, or a value that is not text, falls back to "en".
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("lang");
        QTest::newRow("region") << QJsonValue(u"PT-br"_s) << u"pt"_s;
        QTest::newRow("underscore") << QJsonValue(u"zh_TW"_s) << u"zh"_s;
        QTest::newRow("three letters") << QJsonValue(u"fil"_s) << u"fi"_s;
        QTest::newRow("one letter") << QJsonValue(u"e"_s) << u"en"_s;
        QTest::newRow("blank") << QJsonValue(u"  "_s) << u"en"_s;
        QTest::newRow("number") << QJsonValue(5) << u"en"_s;
        QTest::newRow("spaced") << QJsonValue(u" ES "_s) << u"es"_s;
        QTest::newRow("dash first") << QJsonValue(u"-es"_s) << u"-e"_s;
        QTest::newRow("accented") << QJsonValue(u"ÉS-mx"_s) << u"és"_s;
        // The lower case of a dotted capital I is two characters long.
        QTest::newRow("lower case longer") << QJsonValue(u"\u0130t"_s) << u"i\u0307"_s;
    }
    void reviewLang()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, lang);
        QCOMPARE(LibraryReviewEntry::parseReviewLang(value), lang);
    }

    void reviewEntryReads()
    {
        // my_vote and rating given as text are dropped to nullopt rather than converted, while the
        // reply's 1.0 counts as the integer 1.
        const LibraryReviewEntry review = LibraryReviewEntry::fromJson(object(
            R"({"id":5,"user_id":12.9,"my_vote":"1","rating":"8","date_gmt":"2024-03-01 10:20:30","replies":[{"id":6,"my_vote":1.0},"x",{"id":7,"content_raw":"hi"}],"lang":"de-AT"})"));
        QCOMPARE(review.userId, 12);
        QCOMPARE(review.myVote, std::nullopt);
        QCOMPARE(review.rating, std::nullopt);
        QCOMPARE(review.kind, u"critique"_s);
        // Readable dates are rewritten with a T and milliseconds and no zone mark; the expected
        // time lies three hours before the input. Text that cannot be parsed is passed through
        // unchanged, as "soon" shows below.
        QCOMPARE(review.dateGmt, u"2024-03-01T07:20:30.000"_s);
        // The string "x" is not kept as a reply, yet repliesTotal is 3, the length of the raw
        // array, so the two numbers may differ.
        QCOMPARE(review.replies.size(), 2);
        QCOMPARE(review.repliesTotal, 3);
        QCOMPARE(review.replies[0].myVote, std::optional<int>(1));
        QCOMPARE(review.lang, u"de"_s);
        QCOMPARE(LibraryReviewEntry::fromJson(object(R"({"date_gmt":"soon"})")).dateGmt, u"soon"_s);
    }

    void reviewEntryRejectsWrongKinds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("text likes") << QByteArray(R"({"likes":"3"})");
        QTest::newRow("numeric content") << QByteArray(R"({"content_html":3})");
        QTest::newRow("replies object") << QByteArray(R"({"replies":{}})");
        // The exception from a nested reply reaches the outer caller, so one wrongly typed reply
        // rejects the whole review.
        QTest::newRow("bad reply") << QByteArray(R"({"replies":[{"score":"1"}]})");
    }
    void reviewEntryRejectsWrongKinds()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, LibraryReviewEntry::fromJson(object(json.constData())));
    }

    void reviewCopies()
    {
        const LibraryReviewEntry review
            = LibraryReviewEntry::fromJson(object(R"({"id":5,"content_raw":"typed","my_vote":-1,"likes":2})"));
        // copyWith() is not a plain copy: unless the changes supply contentRaw, the copy has it
        // emptied. The expected value is therefore cleared by hand before comparing.
        LibraryReviewEntry expected = review;
        expected.contentRaw.clear();
        QCOMPARE(review.copyWith(), expected);
        LibraryReviewEntry::Changes changes;
        // Both a new vote and the clear flag are set to prove that the flag wins. It is needed
        // because an unset myVote in Changes means "keep", which leaves no other way to ask for no
        // vote.
        changes.myVote = 1;
        changes.clearMyVote = true;
        changes.likes = 3;
        const LibraryReviewEntry voted = review.copyWith(changes);
        QCOMPARE(voted.myVote, std::nullopt);
        QCOMPARE(voted.likes, 3);
        QCOMPARE(voted.id, 5);
    }

    void reviewGroups()
    {
        // A user that is null or not an object yields a default user, but entries of the wrong
        // kind throw.
        QCOMPARE(LibraryReviewGroup::fromJson(object(R"({"user":null,"entries":[]})")).user, LibraryReviewUser());
        QCOMPARE(LibraryReviewGroup::fromJson(object(R"({"user":"ana"})")).user, LibraryReviewUser());
        const LibraryReviewGroup group = LibraryReviewGroup::fromJson(
            object(R"({"user":{"id":4,"name":"Ana","is_admin":true},"entries":[{"id":1},{"id":2}]})"));
        QCOMPARE(group.user.name, u"Ana"_s);
        QCOMPARE(group.entries.size(), 2);
        // An explicit empty list empties the group, while leaving the argument out keeps both
        // entries; the two cases must stay distinct.
        QCOMPARE(group.copyWith(QList<LibraryReviewEntry> {}).entries.size(), 0);
        QCOMPARE(group.copyWith().entries.size(), 2);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, LibraryReviewGroup::fromJson(object(R"({"entries":{"id":1}})")));
    }

    void messageDates_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("expected");
        // Date and time with seconds but no offset are taken as UTC, and an explicit offset is
        // converted: 12:20:30+02:00 is 10:20:30 UTC. Fractions of a second are discarded. Without
        // seconds the text is read as local time instead.
        const QDateTime utc(QDate(2024, 3, 1), QTime(10, 20, 30), QTimeZone::utc());
        QTest::newRow("site form") << QJsonValue(u"2024-03-01 10:20:30"_s) << utc;
        QTest::newRow("fraction dropped") << QJsonValue(u"2024-03-01T10:20:30.123"_s) << utc;
        QTest::newRow("offset applied") << QJsonValue(u"2024-03-01T12:20:30+02:00"_s) << utc;
        QTest::newRow("zulu") << QJsonValue(u"2024-03-01T10:20:30Z"_s) << utc;
        QTest::newRow("no seconds is local")
            << QJsonValue(u"2024-03-01T10:20"_s) << QDateTime(QDate(2024, 3, 1), QTime(10, 20), Qt::LocalTime);
        QTest::newRow("unreadable") << QJsonValue(u"yesterday"_s) << QDateTime();
        QTest::newRow("blank") << QJsonValue(u"  "_s) << QDateTime();
        QTest::newRow("number") << QJsonValue(1700000000) << QDateTime();
    }
    void messageDates()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = parseMessageDate(value);
        // Validity is compared first, because the rows for unreadable input have no instant to
        // compare. The others are brought to UTC so that a local and a UTC value can be matched.
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(parsed.toUTC(), expected.toUTC());
    }

    void messageFlagsAndIds_data()
    {
        // Numbers behave as if truncated and then tested against zero, so 2 is true and 0.5 is
        // false. For text, "1" and "true" count as read and "yes" does not.
        QTest::addColumn<QJsonValue>("isRead");
        QTest::addColumn<bool>("read");
        QTest::newRow("two") << QJsonValue(2) << true;
        QTest::newRow("zero") << QJsonValue(0) << false;
        QTest::newRow("yes") << QJsonValue(u"yes"_s) << false;
        QTest::newRow("text one") << QJsonValue(u"1"_s) << true;
        QTest::newRow("text true") << QJsonValue(u"true"_s) << true;
        QTest::newRow("half") << QJsonValue(0.5) << false;
        QTest::newRow("null") << QJsonValue() << false;
    }
    void messageFlagsAndIds()
    {
        QFETCH(QJsonValue, isRead);
        QFETCH(bool, read);
        // Message ids may arrive as text: "17" becomes 17, and text with no number in it gives 0
        // instead of an exception.
        QJsonObject json {{u"id"_s, u"17"_s}, {u"is_read"_s, isRead}, {u"sender_id"_s, u"abc"_s}};
        const PrivateMessage message = PrivateMessage::fromJson(json);
        QCOMPARE(message.isRead, read);
        QCOMPARE(message.id, 17);
        QCOMPARE(message.senderId, 0);
    }

    void messageTimestamps()
    {
        const PrivateMessage edited = PrivateMessage::fromJson(
            object(R"({"id":1,"created_at":"2024-03-01 10:00:00","edited_at":"2024-03-01 11:00:00"})"));
        // The latest timestamp is the later of creation and edit, so an edit dated before the
        // creation, as in the second message, does not move it back.
        QCOMPARE(edited.latestTimestamp(), QDateTime(QDate(2024, 3, 1), QTime(11, 0), QTimeZone::utc()));
        const PrivateMessage backdated = PrivateMessage::fromJson(
            object(R"({"id":2,"created_at":"2024-03-01 10:00:00","edited_at":"2024-03-01 09:00:00"})"));
        QCOMPARE(backdated.latestTimestamp(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone::utc()));

        const QDateTime before = QDateTime::currentDateTime();
        const PrivateMessage undated = PrivateMessage::fromJson(object(R"({"id":3,"created_at":"garbage"})"));
        // An unreadable creation date is replaced by the current time, and createdAtFromSite
        // records the substitution. The second of slack keeps the comparison from hinging on the
        // clock's finer digits.
        QVERIFY(undated.createdAt >= before.addSecs(-1));
        QVERIFY(!undated.createdAtFromSite);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, PrivateMessage::fromJson(object(R"({"message":5})")));
    }

    // A message whose creation time the site garbled stands at the local clock; the poll cursor must stay
    // on the site's own times, or a clock running ahead would skip every later message.
    void pollCursorIgnoresLocalStandIns()
    {
        const QList<PrivateMessage> held {
            PrivateMessage::fromJson(object(R"({"id":1,"created_at":"2024-05-01 12:34:56"})")),
            PrivateMessage::fromJson(object(R"({"id":2,"created_at":"not a date"})")),
            PrivateMessage::fromJson(object(R"({"id":3})")),
        };
        QCOMPARE(PrivateMessage::pollCursor(held), u"2024-05-01T12:34:56.000Z"_s);
        QCOMPARE(PrivateMessage::pollCursor({held[1], held[2]}), QString());
        const PrivateMessage deleted = PrivateMessage::fromJson(
            object(R"({"id":4,"created_at":"bad","deleted_at":"2024-05-02T08:00:00+02:00"})"));
        // A readable deletion time still counts when the creation time is bad: 08:00 at +02:00 is
        // 06:00 UTC the next day, later than the first message, so it becomes the cursor.
        QCOMPARE(PrivateMessage::pollCursor({held[0], deleted}), u"2024-05-02T06:00:00.000Z"_s);
    }

    void conversations()
    {
        const Conversation conversation = Conversation::fromJson(object(
            R"({"other_user":{"id":"8","username":"ana"},"last_message":{"sender_id":8,"message":"hola","is_read":"true","created_at":"2024-03-01 10:00:00"},"has_unread":1})"));
        QCOMPARE(conversation.otherUser.id, 8);
        // The text under "message" does not fill content, which stays nullopt. is_read accepts the
        // text "true", but has_unread needs a real boolean, so 1 reads as false.
        QCOMPARE(conversation.lastMessage.content, std::nullopt);
        QCOMPARE(conversation.lastMessage.isRead, true);
        QCOMPARE(conversation.hasUnread, false);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Conversation::fromJson(object(R"({"other_user":{"id":1}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 Conversation::fromJson(object(R"({"other_user":{"username":3},"last_message":{}})")));
    }

    void progressRows()
    {
        const qint64 now = 1700000000000;
        // The fallback time is passed in, which keeps the result reproducible: the unreadable
        // updated_at makes progress.at exactly now.
        auto [progress, card] = PlaybackProgress::fromRow(
            object(
                R"({"post_id":" 812 ","episode_ref":"2x05","pos_ms":61000.7,"dur_ms":"90000","updated_at":"soon","entry_card":{"id":0,"title":"Dark","thumbnail_url":"/posters/p.jpg"}})"),
            now);
        // The key joins the trimmed post id and the episode reference with an underscore. Position
        // and duration accept fractions and numeric text, truncating 61000.7 to 61000.
        QCOMPARE(progress.key, u"812_2x05"_s);
        QCOMPARE(progress.entryId, 812);
        QCOMPARE(progress.posMs, 61000);
        QCOMPARE(progress.durMs, 90000);
        QCOMPARE(progress.at, now);
        // The row has no title of its own, so the card's is used. The card's id of 0 is in turn
        // replaced by the row's post id, 812.
        QCOMPARE(progress.title, u"Dark"_s);
        QVERIFY(card);
        QCOMPARE(card->id, 812);

        auto [film, noCard] = PlaybackProgress::fromRow(object(R"({"post_id":812,"episode_ref":""})"), now);
        // An empty episode reference adds no suffix to the key, yet it is kept as a present, empty
        // string and not as nullopt.
        QCOMPARE(film.key, u"812"_s);
        QCOMPARE(film.epRef, std::optional<QString>(u""_s));
        QVERIFY(!noCard);
        // The comparison is on exact bytes, including key order. A QJsonObject would sort its
        // keys, so toJson() here must keep the order shown; reordering or adding a field breaks
        // this check.
        QCOMPARE(film.toJson().toJson(),
                 QByteArray(R"({"entryId":812,"title":"","thumb":"","epRef":"","posMs":0,"durMs":0,)"
                            R"("at":1700000000000,"localUrl":""})"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 PlaybackProgress::fromRow(object(R"({"post_id":1,"media_url":3})"), now));
        // The numeric year is refused by the same rule as in LibraryEntry, and a bad card rejects
        // the whole progress row.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 PlaybackProgress::fromRow(object(R"({"post_id":1,"entry_card":{"year":1}})"), now));
    }

    void progressLabels_data()
    {
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<qint64>("dur");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<double>("ratio");
        // Both labels drop partial seconds: 59999 ms shows 00:59, and the 60001 ms left show
        // -01:00. Hours appear only once reached, and without padding.
        QTest::newRow("just under a minute")
            << qint64(59999) << qint64(120000) << u"00:59"_s << u"-01:00"_s << 0.499991;
        QTest::newRow("one hour") << qint64(3600000) << qint64(3725000) << u"1:00:00"_s << u"-02:05"_s
                                  << 3600.0 / 3725.0;
        // With no duration there is nothing to divide by, so the ratio is 0 and the remaining
        // label is empty. Past the end the ratio is capped at 1 and the label is empty as well,
        // but exactly at the end it still reads -00:00.
        QTest::newRow("no duration") << qint64(65000) << qint64(0) << u"01:05"_s << QString() << 0.0;
        QTest::newRow("past the end") << qint64(10000) << qint64(5000) << u"00:10"_s << QString() << 1.0;
        QTest::newRow("at the end") << qint64(5000) << qint64(5000) << u"00:05"_s << u"-00:00"_s << 1.0;
    }
    void progressLabels()
    {
        QFETCH(qint64, pos);
        QFETCH(qint64, dur);
        QFETCH(QString, position);
        QFETCH(QString, remaining);
        QFETCH(double, ratio);
        PlaybackProgress progress;
        progress.posMs = pos;
        progress.durMs = dur;
        QCOMPARE(progress.positionLabel(), position);
        QCOMPARE(progress.remainingLabel(), remaining);
        // The ratio is compared with a tolerance because the first row's expected value is a
        // shortened decimal: 59999 / 120000 is about 0.4999917.
        QVERIFY(std::abs(progress.progressRatio() - ratio) < 1e-5);
    }
};

// The moc file included after this line is needed because a class with Q_OBJECT is defined in a
// .cpp; it has to follow the class definition.
REELMONDE_GUILESS_TEST_CASE(TestCatalogueRecords)
#include "test_catalogue_records.moc"
