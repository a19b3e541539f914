/*
 * Feeds arbitrary JSON to the field readers and to the fromJson-style readers of the model types,
 * looking for crashes, unexpected exceptions and broken promises between readers. The entry point
 * parses the input and collects the objects found in it; each one then goes through readFields(),
 * which tries its keys one by one, and readRecords(), which treats it as every record type in
 * turn. Most calls are wrapped in read(), which lets a JsonTypeError pass as a normal refusal,
 * while a failed check() ends the process.
 */
#include "core/json_read.h"
#include "model/library/entry_list_stats.h"
#include "model/library/entry_watch.h"
#include "model/library/library_entry.h"
#include "model/library/library_tv_episode.h"
#include "model/library/library_tv_season.h"
#include "model/library/rating_score_bucket.h"
#include "model/library/reelmonde_person_pick.h"
#include "model/library/user_list.h"
#include "model/media/playback_progress.h"
#include "model/media/reelmonde_media_server_row.h"
#include "model/media/reelmonde_video_path_row.h"
#include "model/member/reelmonde_user.h"
#include "model/profile/profile_activity_bucket.h"
#include "model/profile/profile_activity_chart.h"
#include "model/profile/profile_busiest_day.h"
#include "model/profile/profile_rating_summary.h"
#include "model/profile/profile_reviews_summary.h"
#include "model/profile/profile_stats_breakdown.h"
#include "model/profile/profile_watch_counts.h"
#include "model/profile/profile_watch_counts_all_time.h"
#include "model/profile/user_profile_activity_entry.h"
#include "model/profile/user_profile_rating_item.h"
#include "model/profile/user_profile_review_item.h"
#include "model/profile/user_profile_watch_item.h"
#include "model/profile/user_profile_watch_stats.h"
#include "model/reelmonde_app_status.h"
#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"
#include "model/review/library_review_user.h"
#include "model/review/library_reviews_me_state.h"
#include "model/social/block_state.h"
#include "model/social/community_feed_author.h"
#include "model/social/conversation.h"
#include "model/social/conversation_last_message.h"
#include "model/social/follow_state.h"
#include "model/social/follow_stats.h"
#include "model/social/leaderboard_entry.h"
#include "model/social/leaderboard_response.h"
#include "model/social/message_user.h"
#include "model/social/private_message.h"
#include "model/ticket/mycred_ticket_badge_info.h"
#include "model/ticket/mycred_ticket_comment_vote_info.h"
#include "model/ticket/mycred_ticket_library_rating_info.h"
#include "model/ticket/mycred_ticket_log_entry.h"
#include "model/ticket/mycred_ticket_transfer_info.h"
#include "model/ticket/reelmonde_badge_progress.h"
#include "model/ticket/reelmonde_badge_tier.h"
#include "model/ticket/reelmonde_ticket_pack.h"
#include "model/ticket/roulette_wheel_segment.h"

#include <QJsonDocument>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    // Aborts instead of throwing, so a check that fails inside a read() call cannot be mistaken
    // for a refused record.
    if (!condition)
        std::abort();
}

// A strict reader either reads or throws JsonTypeError, which fails its record as a whole; nothing else.
template<typename Read> void read(Read &&reading)
{
    // Other exception types are not caught and so end the run as a failure. Readers called without
    // this wrapper are held to more: for them a JsonTypeError is a failure too.
    try {
        reading();
    } catch (const JsonTypeError &) {
    }
}

// Every field reader on every key of the object, and on a key it lacks.
void readFields(const QJsonObject &object)
{
    // The added key makes the loop run at least once, even for an empty object. If the object
    // really has a key named "absent", that key is merely tried twice.
    QStringList keys = object.keys();
    keys.append(QStringLiteral("absent"));
    for (const QString &key : keys) {
        // Every reader gets its own read() call, because a throw leaves the lambda at once; in a
        // shared one, the first refusal would skip the readers after it.
        read([&] { (void)readInt(object, key); });
        read([&] { (void)readInt64(object, key); });
        read([&] { (void)readOptionalInt(object, key); });
        read([&] { (void)readDouble(object, key); });
        read([&] { (void)readOptionalDouble(object, key); });
        read([&] { (void)readText(object, key); });
        read([&] { (void)readOptionalText(object, key); });
        read([&] { (void)readBool(object, key); });
        read([&] { (void)readOptionalBool(object, key); });
        read([&] { (void)readObject(object, key); });
        read([&] { (void)readRequiredObject(object, key); });
        read([&] { (void)readArray(object, key); });
        read([&] { (void)readDate(object, key); });
        read([&] { (void)readObjects(object, key, ListPresence::Required); });
        read([&] { (void)objectElements(object, key); });
        read([&] { (void)readObjectMaps(object, key); });
        read([&] { requireKeys(object, {key}); });
        read([&] { checkNumberKeys(object, {key}); });
        read([&] { checkTextKeys(object, {key}); });
        (void)readTrueOnly(object, key);
        (void)objectIfObject(object, key);
        (void)arrayIfArray(object, key);
        (void)textIfText(object, key);
        (void)intIfNumber(object, key);
        (void)doubleIfNumber(object, key);
        (void)readTextForm(object, key);
        // For the key that is lacking this is an undefined value, so the loose readers below meet
        // that case as well as the JSON types.
        const QJsonValue value = object.value(key);
        (void)looseInt64(value);
        // The int reader has to agree with the 64-bit one, limited to the range of int: if
        // looseInt64() gives 3000000000, looseInt() must give 2147483647 and not a wrapped number.
        check(looseInt(value) == std::clamp<qint64>(looseInt64(value), INT_MIN, INT_MAX));
        (void)looseDouble(value);
        (void)looseBool(value);
        (void)parseMessageDate(value);
        // The two parsers take text, so they run for string values alone; the string can be
        // anything and need not look like a date.
        if (value.isString()) {
            (void)parseSiteDate(value.toString());
            (void)parseLocalDateTime(value.toString());
        }
        // The walk finds every field the searches find.
        const JsonField field(object, key);
        // Presence is what counts, not the value: a key that holds null is still contained in the
        // object and so has to be found.
        check(field.isFound() == object.contains(key));
        // These overloads take the field already looked up instead of the object and key, and
        // refuse a wrong type in the same way.
        read([&] { (void)readInt(field); });
        read([&] { (void)readOptionalDouble(field); });
        read([&] { (void)readText(field); });
        read([&] { (void)readOptionalBool(field); });
        read([&] { (void)readArray(field); });
        (void)readTrueOnly(field);
        (void)intIfNumber(field);
        (void)doubleIfNumber(field);
    }
    // Static, so the key set is built on the first call and shared by later ones. It has to
    // outlive the fields made from it below, which it does.
    static const JsonKeys<3> walked(std::array<QStringView, 3> {u"id", u"title", u"user"});
    // Looks up three fixed keys together. Position i of the result has to belong to key i, so with
    // just "title" present, fields[1] is found while fields[0] and fields[2] are not.
    const JsonFields<3> fields(object, walked);
    for (std::size_t i = 0; i < 3; ++i)
        check(fields[i].isFound() == object.contains(walked.views()[i]));
}

// Every record reader on the object.
void readRecords(const QJsonObject &object)
{
    // The object is rarely a valid record of a given type, so a refusal is the usual case; the
    // separate read() calls make sure that the remaining types are still tried. A new record type
    // needs its own line here.
    read([&] { (void)EntryListStats::fromJson(object); });
    read([&] { (void)EntryWatch::fromJson(object); });
    read([&] { (void)LibraryEntry::fromJson(object); });
    read([&] { (void)LibraryTvEpisode::fromJson(object); });
    read([&] { (void)LibraryTvSeason::fromJson(object); });
    read([&] { (void)RatingScoreBucket::fromJson(object); });
    read([&] { (void)ReelmondePersonPick::fromJson(object); });
    read([&] { (void)UserList::fromJson(object); });
    // The second argument is a constant rather than the current time, so the same input repeats
    // the same run.
    read([&] { (void)PlaybackProgress::fromRow(object, 1700000000000); });
    read([&] { (void)ReelmondeMediaServerRow::fromWpNasMap(object); });
    read([&] { (void)ReelmondeVideoPathRow::fromApiMap(object); });
    read([&] { (void)ProfileActivityBucket::fromJson(object); });
    read([&] { (void)ProfileActivityChart::fromJson(object); });
    read([&] { (void)ProfileBusiestDay::fromJson(object); });
    read([&] { (void)ProfileRatingSummary::fromJson(object); });
    read([&] { (void)ProfileReviewsSummary::fromJson(object); });
    read([&] { (void)ProfileStatsBreakdown::fromJson(object); });
    read([&] { (void)ProfileWatchCounts::fromJson(object); });
    read([&] { (void)ProfileWatchCountsAllTime::fromJson(object); });
    read([&] { (void)UserProfileActivityEntry::fromJson(object); });
    read([&] { (void)UserProfileRatingItem::fromJson(object); });
    read([&] { (void)UserProfileReviewItem::fromJson(object); });
    read([&] { (void)UserProfileWatchItem::fromJson(object); });
    read([&] { (void)UserProfileWatchStats::fromJson(object); });
    read([&] { (void)ReelmondeAppStatus::fromJson(object); });
    read([&] { (void)LibraryReviewEntry::fromJson(object); });
    read([&] { (void)LibraryReviewGroup::fromJson(object); });
    read([&] { (void)LibraryReviewUser::fromJson(object); });
    read([&] { (void)LibraryReviewsMeState::fromJson(object); });
    read([&] { (void)BlockState::fromJson(object); });
    read([&] { (void)CommunityFeedAuthor::fromJson(object); });
    read([&] { (void)Conversation::fromJson(object); });
    read([&] { (void)ConversationLastMessage::fromJson(object); });
    read([&] { (void)FollowState::fromJson(object); });
    read([&] { (void)FollowStats::fromJson(object); });
    read([&] { (void)LeaderboardEntry::fromJson(object); });
    read([&] { (void)LeaderboardResponse::fromJson(object); });
    read([&] { (void)MessageUser::fromJson(object); });
    read([&] { (void)PrivateMessage::fromJson(object); });
    read([&] { (void)MycredTicketBadgeInfo::fromJson(object); });
    read([&] { (void)MycredTicketCommentVoteInfo::fromJson(object); });
    read([&] { (void)MycredTicketLibraryRatingInfo::fromJson(object); });
    read([&] { (void)MycredTicketLogEntry::fromJson(object); });
    read([&] { (void)MycredTicketTransferInfo::fromJson(object); });
    read([&] { (void)ReelmondeBadgeProgress::fromJson(object); });
    read([&] { (void)ReelmondeBadgeTier::fromJson(object); });
    read([&] { (void)ReelmondeTicketPack::fromJson(object); });
    // The member's record also round-trips through the form the client stores.
    read([&] {
        // If the object is refused here, the rest of the round trip is skipped, since there is no
        // user to write.
        const ReelmondeUser user = ReelmondeUser::fromJson(object);
        const QByteArray written = user.toJson().toJson();
        const ReelmondeUser again = ReelmondeUser::fromJson(QJsonDocument::fromJson(written).object());
        // Compares the two written forms, not the input, because the first reading may drop
        // unknown keys or change how a value is written. From then on, writing and reading must
        // change nothing.
        check(again.toJson().toJson() == written);
        (void)ReelmondeUser::mergedOver(user, object);
    });
}

} // namespace

// The input is an answer of the site. The top object, and each object it holds one level down (the records
// of a list or a "data" member), meet every field reader and every record reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromRawData() does not copy, so the byte array is valid only as long as the fuzzer's buffer,
    // which lasts for the whole call.
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Input that is not valid JSON gives a null document, which ends up here as an empty object.
    // The list reader below still runs on it, but no object is collected.
    const QJsonValue top = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    read([&] { (void)RouletteWheelSegment::fromApiList(top); });
    (void)jsonTextForm(top);
    // For {"data":[{"id":1},{"id":2}],"total":2} this ends up with three objects: the top one and
    // the two records. The number is passed over.
    QList<QJsonObject> objects;
    if (document.isObject())
        objects.append(document.object());
    // Goes one step into a value: an object is taken as it is, an array gives the objects among
    // its elements, and other values add nothing.
    const auto collect = [&objects](const QJsonValue &value) {
        if (value.isObject())
            objects.append(value.toObject());
        else if (value.isArray())
            objects.append(objectElements(value.toArray()));
    };
    if (document.isArray()) {
        // A top array is not a record itself, so its elements alone are collected.
        for (const QJsonValue &value : document.array())
            collect(value);
    } else {
        // Iterating over a QJsonObject yields its values, so the member names play no part in what
        // is collected. For a null document the object is empty and the loop does nothing.
        for (const QJsonValue &value : document.object())
            collect(value);
    }
    // The objects are independent of each other, so one that is refused by all the readers does
    // not keep the next from being tried.
    for (const QJsonObject &object : objects) {
        readFields(object);
        readRecords(object);
    }
    return 0;
}
