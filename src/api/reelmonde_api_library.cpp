/*
 * Reads and changes library entries: the paged list, people search, details, episodes and watched
 * marks, ratings, and the redeeming of an entry's media. An operation usually refuses a bad call
 * locally, builds an ApiRequest, picks an ApiAnswerShape that decides what a failure carries, and
 * gives ApiClient::call a reader that turns the reply into the result map. The media metadata
 * lookup differs: it fetches the answer itself and returns an object or nothing. Nothing is kept
 * between calls; token and id checks come before sending.
 */
#include "api/api_answer.h"
#include "api/api_result.h"
#include "api/reelmonde_api.h"
#include "api/reelmonde_content_api.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "model/library/library_entry.h"
#include "model/library/reelmonde_person_pick.h"
#include "json/json_writer.h"

#include <QJsonArray>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
namespace {

QString entryPath(int entryId, QStringView rest = {})
{
    // The rest is appended as it stands and so needs its own leading slash: entry 7 with "/rating"
    // gives "/library/7/rating".
    return u"/library/"_s + QString::number(entryId) + rest;
}

QString nonNegative(int offset)
{
    // An offset of -20 is sent as "0", and 40 as "40".
    return QString::number(std::max(offset, 0));
}

// The entry operations' failures carry only "success" and "errorMessage", unless an operation adds the
// site's "code" (and "data") for callers that branch on it.
ApiAnswerShape entryShape(bool withCode = false, bool withData = false)
{
    return {.withCode = withCode, .withData = withData, .unusableCode = {}, .missingTokenCode = false};
}

// Why an entry operation sends nothing: no token, or an id the site cannot have.
std::optional<QVariantMap> entryRequestRefusal(int entryId)
{
    // The token is checked first, so a signed-out caller with a bad id is told about the missing
    // token, not about the id.
    if (!ApiClient::hasToken())
        return reelmondeApiMissingTokenFail(entryShape());
    if (entryId < 1)
        return reelmondeApiRefuse(invalidIdText());
    return std::nullopt;
}

// Detail and relations share one shape: the reply's object under `key`, passed on unread.
QCoro::Task<QVariantMap> entryObject(int entryId, QString rest, QString key)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    ApiRequest request {.path = entryPath(entryId, rest)};
    // Both flags are set so that a failure can also carry the site's "code" and "data".
    const ApiAnswerShape shape = entryShape(true, true);
    // The reader holds its own copy of the key, which serves both to find the object in the reply
    // and to name it in the result.
    const ApiAnswerReader reader = [key](const QJsonObject &reply) {
        return reelmondeApiOk({{key, readObject(reply, key).toVariantMap()}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

// "page" and "per_page", then the filter pairs; a filter naming either replaces it where it stands.
QueryItems libraryQuery(int perPage, const QueryItems &filters, int page)
{
    // With page 1, 20 per page and the filters "q=war" and "page=3", the query becomes page=3,
    // per_page=20, q=war.
    QueryItems query {{u"page"_s, QString::number(page)}, {u"per_page"_s, QString::number(perPage)}};
    for (const auto &pair : filters) {
        // The search covers the filters already appended too, so a key given twice is sent once,
        // at its first place and with its last value.
        auto same
            = std::find_if(query.begin(), query.end(), [&pair](const auto &held) { return held.first == pair.first; });
        if (same != query.end())
            same->second = pair.second;
        else
            query.append(pair);
    }
    return query;
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibrary(int perPage, QueryItems filters, int page)
{
    // Failures carry this empty page, so a caller can read "posts" and "pagination" without first
    // checking for success.
    const QVariantMap emptyPage {{u"posts"_s, QVariantList()}, {u"pagination"_s, QVariantMap()}};
    ApiRequest request {.path = u"/library"_s, .query = libraryQuery(perPage, filters, page)};
    // A refusal keeps the pagination of its answer; a connection failure carries the frame's code.
    ApiAnswerShape shape {
        .refusalEntries =
            [](const QJsonObject &reply) {
                return QVariantMap {{u"pagination"_s, readObject(reply, u"pagination").toVariantMap()}};
            },
        .missingTokenCode = false,
        .failurePayload = emptyPage};
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        // The elements are collected first so that the list can be reserved at its final size
        // before each post becomes a LibraryEntry.
        const QList<QJsonObject> postObjects = objectElements(reply, u"posts");
        QVariantList posts;
        posts.reserve(postObjects.size());
        for (const QJsonObject &post : postObjects)
            posts.append(QVariant::fromValue(LibraryEntry::fromJson(post)));
        QVariantMap result
            = reelmondeApiOk({{u"posts"_s, posts}, {u"pagination"_s, readObject(reply, u"pagination").toVariantMap()}});
        // Pages read who is asking ("viewer") from the same answer.
        if (reply.contains(u"viewer"))
            result.insert(u"viewer"_s, reply.value(u"viewer").toVariant());
        return result;
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::searchPeople(QString query)
{
    // The empty "people" list has two uses: it goes with a failure, and it is the whole result of
    // a search that is too short.
    const ApiAnswerShape shape {.missingTokenCode = false, .failurePayload = {{u"people"_s, QVariantList()}}};
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail(shape);
    const QString trimmed = query.trimmed();
    // Fewer than four characters after trimming count as a successful search without matches, and
    // no request is sent: " ana " has three and gives an empty list. The token check above comes
    // first, so a signed-out caller gets a failure even for short text.
    if (trimmed.size() < 4)
        co_return reelmondeApiOk(shape.failurePayload);
    ApiRequest request {.path = u"/people/search"_s, .query = {{u"q"_s, trimmed}}};
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        QVariantList people;
        for (const QJsonObject &person : objectElements(reply, u"people"))
            people.append(QVariant::fromValue(ReelmondePersonPick::fromJson(person)));
        return reelmondeApiOk({{u"people"_s, people}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryDetail(int entryId)
{
    const QString key = u"entry"_s;
    // With an empty rest the request goes to the entry's own path, such as "/library/7".
    co_return co_await entryObject(entryId, QString(), key);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryRelations(int entryId)
{
    const QString rest = u"/relations"_s;
    const QString key = u"relations"_s;
    co_return co_await entryObject(entryId, rest, key);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryEpisodes(int entryId)
{
    // Only the id is checked here, as guests may read episodes too: the token is optional, and the
    // language pair is added only while no token is held. Using entryRequestRefusal instead would
    // shut guests out.
    if (entryId < 1)
        co_return reelmondeApiRefuse(invalidIdText());
    ApiRequest request {.path = entryPath(entryId, u"/episodes"),
                        .query = ReelmondeApi::guestLanguageQueryParam(),
                        .tokenPolicy = TokenPolicy::Optional,
                        .timeout = timeouts.episodes};
    const ApiAnswerShape shape = entryShape(true, true);
    const ApiAnswerReader reader = [entryId](const QJsonObject &reply) {
        // A reply without "entry_id" falls back to the id asked for, so the result still names its
        // entry. The seasons are passed on without being read into a type.
        return reelmondeApiOk({{u"entry_id"_s, readInt(reply, u"entry_id", entryId)},
                               {u"total"_s, readInt(reply, u"total")},
                               {u"watched_total"_s, readInt(reply, u"watched_total")},
                               {u"seasons"_s, arrayIfArray(reply, u"seasons").toVariantList()},
                               {u"title_display_preference"_s, readText(reply, u"title_display_preference")},
                               {u"language"_s, readText(reply, u"language")}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

namespace {

QCoro::Task<QVariantMap> episodeWatch(int entryId, ApiRequest request, bool readWatched)
{
    // The refusal is checked before the path is built, so no path with an id below 1 is ever
    // requested.
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    // Path and time-out are set here for both callers, which supply only the method and the season
    // and episode numbers. Anything they put in these two fields would be overwritten.
    request.path = entryPath(entryId, u"/episodes/watch");
    request.timeout = ReelmondeContentApi::timeouts.episodeWatch;
    const ApiAnswerShape shape = entryShape(true);
    const ApiAnswerReader reader = [readWatched](const QJsonObject &reply) {
        // With readWatched false the reply's "watched" is not looked at and the result says false.
        // Otherwise only a true in the reply gives true.
        return reelmondeApiOk({{u"watched"_s, readWatched && readTrueOnly(reply, u"watched")}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeContentApi::setLibraryEntryEpisodeWatched(int entryId, int seasonNumber,
                                                                            int episodeNumber)
{
    // Marking sends the numbers as JSON in the body, while clearing sends the same two names as
    // text in the query. A renamed field has to change in both operations.
    const OrderedJsonObject body {{u"season_number"_s, seasonNumber}, {u"episode_number"_s, episodeNumber}};
    ApiRequest request {.method = "POST", .body = body.toJson()};
    co_return co_await episodeWatch(entryId, std::move(request), true);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::clearLibraryEntryEpisodeWatched(int entryId, int seasonNumber,
                                                                              int episodeNumber)
{
    const QueryItems query {{u"season_number"_s, QString::number(seasonNumber)},
                            {u"episode_number"_s, QString::number(episodeNumber)}};
    ApiRequest request {.method = "DELETE", .query = query};
    // The false makes a successful clear report "watched" as false, whatever the reply holds.
    co_return co_await episodeWatch(entryId, std::move(request), false);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryEntryRating(int entryId, double rating)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    const OrderedJsonObject body {{u"rating"_s, rating}};
    ApiRequest request {.method = "POST", .path = entryPath(entryId, u"/rating"), .body = body.toJson()};
    const ApiAnswerShape shape = entryShape();
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        // The result carries the rating the site answers with, not the one sent. If the reply has
        // none, "rating" is still present but null, so callers must allow for null after a
        // success.
        const std::optional<double> stored = readOptionalDouble(reply, u"rating");
        return reelmondeApiOk({{u"rating"_s, stored ? QVariant(*stored) : QVariant::fromValue(nullptr)}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::deleteLibraryEntryRating(int entryId)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    ApiRequest request {.method = "DELETE", .path = entryPath(entryId, u"/rating")};
    const ApiAnswerShape shape = entryShape();
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        // Success and "deleted" are separate: a request can succeed and still report false here,
        // when the reply does not confirm a deletion.
        return reelmondeApiOk({{u"deleted"_s, readTrueOnly(reply, u"deleted")}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryRatingVoters(int entryId, int offset, QString userScope)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    // The page size is fixed at 100. The reader below passes the same number to
    // reelmondeApiMemberPage, so the two must be changed together.
    QueryItems query {{u"limit"_s, u"100"_s}, {u"offset"_s, nonNegative(offset)}};
    // The match is exact and case-sensitive. Any other text, "Following" included, sends no scope
    // and is not reported as an error.
    if (userScope == u"following")
        query.append({u"user_scope"_s, u"following"_s});
    ApiRequest request {.path = entryPath(entryId, u"/rating/voters"), .query = query};
    const ApiAnswerShape shape = entryShape();
    const ApiAnswerReader reader = [offset](const QJsonObject &reply) {
        QVariantMap page = reelmondeApiMemberPage(reply, offset, 100);
        // A missing or non-numeric average becomes null instead of 0, so that an entry without an
        // average is not shown as rated zero.
        const std::optional<double> average = doubleIfNumber(reply, u"average");
        page.insert(u"average"_s, average ? QVariant(*average) : QVariant::fromValue(nullptr));
        // Copied as sent, whatever its form. The key is inserted even when the reply lacks it, and
        // then holds an invalid QVariant.
        page.insert(u"distribution"_s, reply.value(u"distribution").toVariant());
        return page;
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryAporte(int entryId)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    ApiRequest request {.path = entryPath(entryId, u"/aporte")};
    const ApiAnswerShape shape = entryShape(true, true);
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        // The reply's "entry_aporte" is returned under the different key "entryAporte", which
        // callers have to use.
        return reelmondeApiOk({{u"entryAporte"_s, readObject(reply, u"entry_aporte").toVariantMap()}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryEntryAporteRedeem(
    int entryId, QString mode, QString fileName, QString label, std::optional<QString> displayLabel,
    std::optional<QString> episodeRef, std::optional<QString> source, std::optional<QString> mediaUrl)
{
    // The values fill AporteRedeem by position. Several neighbours are texts of the same type, so
    // a changed field order could still compile and send them under the wrong names.
    AporteRedeem redeem {entryId, mode, fileName, label, displayLabel, episodeRef, source, mediaUrl};
    co_return co_await postLibraryEntryAporteRedeem(std::move(redeem));
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryEntryAporteRedeem(AporteRedeem redeem)
{
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail(entryShape());
    if (redeem.entryId < 1)
        co_return reelmondeApiRefuse(invalidIdText());
    // Case and outer spaces do not matter: " dd " becomes "DD". Anything but "DD" and "ON" is
    // refused before a request is built, and the normalised text is what gets sent.
    const QString mode = redeem.mode.trimmed().toUpper();
    if (mode != u"DD" && mode != u"ON")
        co_return reelmondeApiRefuse(invalidModeText());
    const QString fileName = redeem.fileName.trimmed();
    OrderedJsonObject body {{u"mode"_s, mode}, {u"file_name"_s, fileName}};
    // Mode and file name are put in the body unconditionally. The others go through this helper,
    // which leaves out a missing or blank value and trims the rest, so the site sees no empty
    // optional fields.
    const auto addTrimmed = [&body](const QString &key, const std::optional<QString> &value) {
        if (value && !value->trimmed().isEmpty())
            body.insert(key, value->trimmed());
    };
    addTrimmed(u"label"_s, redeem.label);
    addTrimmed(u"episode_ref"_s, redeem.episodeRef);
    addTrimmed(u"display_label"_s, redeem.displayLabel);
    addTrimmed(u"source"_s, redeem.source);
    addTrimmed(u"media_url"_s, redeem.mediaUrl);
    ApiRequest request {.method = "POST", .path = entryPath(redeem.entryId, u"/aporte/redeem"), .body = body.toJson()};
    // A refusal carries its status and the whole reply as "raw"; a connection failure its own text.
    ApiAnswerShape shape = entryShape();
    shape.withStatusCode = true;
    shape.refusalEntries = [](const QJsonObject &reply) { return QVariantMap {{u"raw"_s, reply.toVariantMap()}}; };
    shape.unusableDetailKey = u"exception"_s;
    const ApiAnswerReader reader = [mode, fileName](const QJsonObject &reply) {
        return reelmondeApiOk({{u"mode"_s, readText(reply, u"mode", mode)},
                               {u"media_url"_s, readText(reply, u"media_url")},
                               {u"spent_tickets"_s, readInt(reply, u"spent_tickets")},
                               {u"file_name"_s, readText(reply, u"file_name", fileName)},
                               {u"label"_s, readText(reply, u"label")}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<std::optional<QJsonObject>> ReelmondeContentApi::getLibraryEntryAporteMediaMetadata(QString fileName,
                                                                                                int entryId)
{
    const QString trimmed = fileName.trimmed();
    // A missing token, a bad id, a blank name, a failed request and a reply without a "metadata"
    // object all give nothing, so callers cannot tell these cases apart.
    if (!ApiClient::hasToken() || entryId < 1 || trimmed.isEmpty())
        co_return std::nullopt;
    ApiRequest request {.path = entryPath(entryId, u"/aporte/media-metadata"), .query = {{u"file_name"_s, trimmed}}};
    const std::optional<ApiAnswer> answer = co_await ApiAnswer::fetch(std::move(request));
    if (!answer || !answer->ok)
        co_return std::nullopt;
    co_return objectIfObject(answer->body, u"metadata");
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryContentRedeemers(int entryId, QString mode, int offset)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    // The modes here are the words "online" and "download" in lower case, not the "ON" and "DD" of
    // a redeem. Passing one of those codes is refused as an invalid mode.
    const QString normalised = mode.trimmed().toLower();
    if (normalised != u"online" && normalised != u"download")
        co_return reelmondeApiRefuse(invalidModeText());
    // As with the rating voters, the limit of 100 is repeated in the reader below and has to stay
    // equal to it.
    const QueryItems query {{u"mode"_s, normalised}, {u"limit"_s, u"100"_s}, {u"offset"_s, nonNegative(offset)}};
    ApiRequest request {.path = entryPath(entryId, u"/content-redeemers"), .query = query};
    const ApiAnswerShape shape = entryShape();
    const ApiAnswerReader reader
        = [offset](const QJsonObject &reply) { return reelmondeApiMemberPage(reply, offset, 100); };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}
