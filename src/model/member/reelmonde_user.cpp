/*
 * Converts a community member between JSON and a typed record, and answers how long the member
 * stays free of ads. fromJson reads the fields one by one and hands the ad-free date and the
 * folder lists to their own readers. mergedOver runs fromJson first and then restores, from an
 * earlier record, the fields whose keys were not sent. toJson writes fewer fields than fromJson
 * reads, so a record does not survive a round trip whole. The ad-free queries depend only on the
 * stored instant and the time passed in.
 */
#include "model/member/reelmonde_user.h"

#include "core/json_read.h"

#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace {

// Accepts plain texts and objects with a "path" side by side: ["/a", {"path": " /b "}, null, ""]
// gives "/a" and "/b". A missing or null list gives no folders, and any other non-list throws.
// Duplicates are kept and the order is that of the JSON.
QStringList musicPathsFromJson(const QJsonObject &json)
{
    const QJsonValue value = json.value(u"music_paths");
    QStringList paths;
    if (value.isUndefined() || value.isNull())
        return paths;
    if (!value.isArray())
        throw JsonTypeError(u"music_paths"_s, "a list");
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        // An object without "path" gives an undefined entry here, which the next check skips just
        // like a null element.
        const QJsonValue entry = element.isObject() ? element.toObject().value(u"path") : element;
        if (entry.isUndefined() || entry.isNull())
            continue;
        const QString text = jsonTextForm(entry).trimmed();
        if (!text.isEmpty())
            paths.append(text);
    }
    return paths;
}

} // namespace

// A number is taken as time since the epoch, and any other value is parsed through its text form.
// Null, blank or unreadable text and numbers that truncate to zero or less give an invalid date,
// which the rest of the record treats as "no ad-free period". A number whose instant cannot be
// represented throws instead.
QDateTime ReelmondeUser::parseAdsFreeUntil(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isDouble()) {
        const qint64 n = truncatedInt64(value.toDouble());
        if (n <= 0)
            return {};
        // Tells seconds from milliseconds by size: 1,700,000,000 is below the threshold and is
        // multiplied by 1000, while 1,700,000,000,000 is used as it is. Read as milliseconds the
        // threshold falls in September 2001, and read as seconds it lies more than 30,000 years
        // ahead, so present-day values land clearly on one side. A multiplied value is below
        // 10^12, so the product fits a qint64.
        constexpr qint64 millisecondsThreshold = 1'000'000'000'000;
        const qint64 ms = n >= millisecondsThreshold ? n : n * 1000;
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        if (!instant.isValid())
            throw JsonTypeError(u"ads_free_until"_s, "a representable date");
        return instant;
    }
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty())
        return {};
    QString iso = text;
    // Index 10 is the place right after a ten-character date; a space there becomes the ISO
    // separator, so "2030-01-02 03:04:05" is parsed as "2030-01-02T03:04:05".
    if (iso.size() > 10 && iso.at(10) == u' ')
        iso[10] = u'T';
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // Qt reads a text without "Z" or an offset as local time; toUTC brings each valid result to
    // the one form the record stores.
    return parsed.isValid() ? parsed.toUTC() : QDateTime();
}

// Reads the whole record in one pass, so a single wrongly typed value rejects all of it. An absent
// key leaves a default that looks the same as a sent value, which is why mergedOver has to consult
// the JSON again. A field added here also needs an entry in mergedOver's table, and one in toJson
// if it is to be written.
ReelmondeUser ReelmondeUser::fromJson(const QJsonObject &json)
{
    ReelmondeUser user;
    user.id = readInt(json, u"id");
    user.username = readText(json, u"username");
    const QJsonValue userEmail = json.value(u"user_email");
    // The choice depends on presence, not content: "email" is read only when "user_email" is
    // absent, and a null "user_email" still counts as present.
    user.email = userEmail.isUndefined() ? readText(json, u"email") : readText(json, u"user_email");
    user.userUrl = readText(json, u"user_url");
    user.displayName = readText(json, u"display_name");
    user.firstName = readText(json, u"first_name");
    user.lastName = readText(json, u"last_name");
    user.userRegistered = readText(json, u"user_registered");
    user.description = readText(json, u"description");
    user.avatarUrl = readText(json, u"avatar_url");
    user.coverUrl = readText(json, u"cover_url");
    user.language = readText(json, u"language", u"es"_s);
    user.titleDisplayPreference = readText(json, u"title_display_preference", u"localized"_s);
    user.dateFormat = readText(json, u"date_format", u"dd/MM/yyyy"_s);
    user.startDayWeek = readText(json, u"start_day_week", u"monday"_s);
    user.country = readText(json, u"country");
    user.birthdate = readText(json, u"birthdate");
    user.reelmondeVintoriumUser = readBool(json, u"reelmonde_vintorium_user");
    user.marketingConsent = readBool(json, u"marketing_consent");
    user.reelmondeLastLogin = readText(json, u"reelmonde_last_login");
    user.commentCount = readInt(json, u"comment_count");
    user.libraryRatingCount = readInt(json, u"library_rating_count");
    user.watchCount = readInt(json, u"watch_count");
    user.likesReceived = readInt(json, u"likes_received");
    user.dislikesReceived = readInt(json, u"dislikes_received");
    user.likesGiven = readInt(json, u"likes_given");
    user.dislikesGiven = readInt(json, u"dislikes_given");
    user.ticketsCurrent = readInt(json, u"tickets_current");
    user.ticketsTotal = readInt(json, u"tickets_total");
    user.adsFreeUntil = parseAdsFreeUntil(json.value(u"ads_free_until"));
    user.rankSlug = readText(json, u"rank_slug").trimmed();
    user.authoredPostCount = readInt(json, u"authored_post_count");
    user.iBlockedThem = readTrueOnly(json, u"i_blocked_them");
    user.theyBlockedMe = readTrueOnly(json, u"they_blocked_me");
    user.isOnline = readTrueOnly(json, u"is_online");
    // The two folder lists differ in strictness: a "video_paths" that is no list gives no rows,
    // while such a "music_paths" throws.
    user.videoPaths = ReelmondeVideoPathRow::listFromJson(json.value(u"video_paths"));
    user.musicPaths = musicPathsFromJson(json);
    user.soulmateAffinity = readOptionalDouble(json, u"soulmate_affinity");
    // The field stays empty when no count was read, which keeps "unknown" apart from a count of 0.
    if (const auto common = readOptionalInt(json, u"soulmate_common_count"))
        user.soulmateCommonCount = truncatedInt(static_cast<double>(*common));
    // Read only to reject a malformed record; the values are not kept.
    readOptionalText(json, u"account_status");
    readOptionalText(json, u"reelmonde_review_status");
    readOptionalText(json, u"reelmonde_review_prompted_at");
    return user;
}

// Starts from the new JSON and copies back from `kept` each field that was not sent. Presence
// decides, not content: {"country": ""} clears the country, while {} keeps the old one, and a key
// sent as null counts as sent. The table is built once, on the first call; its lambdas capture
// nothing, so they convert to plain function pointers. It must stay in step with fromJson, because
// a field missing from it would fall back to its default whenever its key is left out.
ReelmondeUser ReelmondeUser::mergedOver(const ReelmondeUser &kept, const QJsonObject &json)
{
    ReelmondeUser user = fromJson(json);
    using Keep = void (*)(ReelmondeUser &, const ReelmondeUser &);
    // The JSON keys of each field, as fromJson reads them.
    static const QList<std::pair<QStringList, Keep>> fields {
        {{u"id"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.id = k.id; }},
        {{u"username"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.username = k.username; }},
        {{u"user_email"_s, u"email"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.email = k.email; }},
        {{u"user_url"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.userUrl = k.userUrl; }},
        {{u"display_name"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.displayName = k.displayName; }},
        {{u"first_name"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.firstName = k.firstName; }},
        {{u"last_name"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.lastName = k.lastName; }},
        {{u"user_registered"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.userRegistered = k.userRegistered; }},
        {{u"description"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.description = k.description; }},
        {{u"avatar_url"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.avatarUrl = k.avatarUrl; }},
        {{u"cover_url"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.coverUrl = k.coverUrl; }},
        {{u"language"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.language = k.language; }},
        {{u"title_display_preference"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.titleDisplayPreference = k.titleDisplayPreference; }},
        {{u"date_format"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.dateFormat = k.dateFormat; }},
        {{u"start_day_week"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.startDayWeek = k.startDayWeek; }},
        {{u"country"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.country = k.country; }},
        {{u"birthdate"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.birthdate = k.birthdate; }},
        {{u"reelmonde_vintorium_user"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.reelmondeVintoriumUser = k.reelmondeVintoriumUser; }},
        {{u"marketing_consent"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.marketingConsent = k.marketingConsent; }},
        {{u"reelmonde_last_login"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.reelmondeLastLogin = k.reelmondeLastLogin; }},
        {{u"comment_count"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.commentCount = k.commentCount; }},
        {{u"library_rating_count"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.libraryRatingCount = k.libraryRatingCount; }},
        {{u"watch_count"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.watchCount = k.watchCount; }},
        {{u"likes_received"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.likesReceived = k.likesReceived; }},
        {{u"dislikes_received"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.dislikesReceived = k.dislikesReceived; }},
        {{u"likes_given"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.likesGiven = k.likesGiven; }},
        {{u"dislikes_given"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.dislikesGiven = k.dislikesGiven; }},
        {{u"tickets_current"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.ticketsCurrent = k.ticketsCurrent; }},
        {{u"tickets_total"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.ticketsTotal = k.ticketsTotal; }},
        {{u"ads_free_until"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.adsFreeUntil = k.adsFreeUntil; }},
        {{u"rank_slug"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.rankSlug = k.rankSlug; }},
        {{u"authored_post_count"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.authoredPostCount = k.authoredPostCount; }},
        {{u"i_blocked_them"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.iBlockedThem = k.iBlockedThem; }},
        {{u"they_blocked_me"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.theyBlockedMe = k.theyBlockedMe; }},
        {{u"is_online"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.isOnline = k.isOnline; }},
        {{u"video_paths"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.videoPaths = k.videoPaths; }},
        {{u"music_paths"_s}, [](ReelmondeUser &u, const ReelmondeUser &k) { u.musicPaths = k.musicPaths; }},
        {{u"soulmate_affinity"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.soulmateAffinity = k.soulmateAffinity; }},
        {{u"soulmate_common_count"_s},
         [](ReelmondeUser &u, const ReelmondeUser &k) { u.soulmateCommonCount = k.soulmateCommonCount; }},
    };
    for (const auto &[keys, keep] : fields) {
        // Matters for the e-mail, which has two keys: either one alone counts as sent and lets the
        // newly read value stand.
        const bool sent
            = std::any_of(keys.cbegin(), keys.cend(), [&json](const QString &key) { return json.contains(key); });
        if (!sent)
            keep(user, kept);
    }
    return user;
}

// Registration date, last login, block flags, online state and the soulmate values are not
// written, so reading this output back gives their defaults. The e-mail goes out as "user_email"
// even if it came in as "email"; fromJson looks for that key first.
OrderedJsonObject ReelmondeUser::toJson() const
{
    QVariantList videoList;
    for (const ReelmondeVideoPathRow &row : videoPaths)
        videoList.append(QVariant::fromValue(row.toApiMap()));
    // Music folders are written as objects with a "path", one of the two forms musicPathsFromJson
    // accepts.
    QVariantList musicList;
    for (const QString &path : musicPaths)
        musicList.append(QVariant::fromValue(OrderedJsonObject {{u"path"_s, path}}));
    // An invalid ad-free date becomes an empty text and a valid one ISO text in UTC with
    // milliseconds; parseAdsFreeUntil understands both.
    return {
        {u"id"_s, id},
        {u"username"_s, username},
        {u"user_email"_s, email},
        {u"user_url"_s, userUrl},
        {u"display_name"_s, displayName},
        {u"first_name"_s, firstName},
        {u"last_name"_s, lastName},
        {u"description"_s, description},
        {u"avatar_url"_s, avatarUrl},
        {u"cover_url"_s, coverUrl},
        {u"language"_s, language},
        {u"title_display_preference"_s, titleDisplayPreference},
        {u"date_format"_s, dateFormat},
        {u"start_day_week"_s, startDayWeek},
        {u"country"_s, country},
        {u"birthdate"_s, birthdate},
        {u"reelmonde_vintorium_user"_s, reelmondeVintoriumUser},
        {u"marketing_consent"_s, marketingConsent},
        {u"comment_count"_s, commentCount},
        {u"library_rating_count"_s, libraryRatingCount},
        {u"watch_count"_s, watchCount},
        {u"likes_received"_s, likesReceived},
        {u"dislikes_received"_s, dislikesReceived},
        {u"likes_given"_s, likesGiven},
        {u"dislikes_given"_s, dislikesGiven},
        {u"tickets_current"_s, ticketsCurrent},
        {u"tickets_total"_s, ticketsTotal},
        {u"ads_free_until"_s, adsFreeUntil.isValid() ? adsFreeUntil.toUTC().toString(Qt::ISODateWithMs) : QString()},
        {u"rank_slug"_s, rankSlug},
        {u"authored_post_count"_s, authoredPostCount},
        {u"video_paths"_s, videoList},
        {u"music_paths"_s, musicList},
    };
}

// The comparison is strict, so at the exact moment of expiry the member is no longer ad-free.
bool ReelmondeUser::isAdsFree(const QDateTime &now) const
{
    return adsFreeUntil.isValid() && adsFreeUntil > now;
}

// Counts periods of 24 hours from `now`, not calendar days, and a started period counts as a full
// one. An invalid or past date gives 0, never a negative number.
int ReelmondeUser::adsFreeDaysRemaining(const QDateTime &now) const
{
    if (!adsFreeUntil.isValid())
        return 0;
    // The division drops the remainder, so during the last 999 ms this gives 0 days while
    // isAdsFree still holds.
    const qint64 seconds = (adsFreeUntil.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000;
    if (seconds <= 0)
        return 0;
    constexpr qint64 day = 86'400;
    // Adding day - 1 first makes the integer division round up: 1 second gives 86,400 / 86,400 =
    // 1, 86,400 seconds still give 1, and 86,401 give 172,800 / 86,400 = 2.
    return static_cast<int>((seconds + day - 1) / day);
}
