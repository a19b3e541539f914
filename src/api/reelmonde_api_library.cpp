#include "api/api_exception.h"
#include "api/api_result.h"
#include "api/reelmonde_api.h"
#include "api/reelmonde_content_api.h"
#include "api/site_answer.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "model/library_entry.h"
#include "model/reelmonde_person_pick.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
namespace {

const QString invalidMode = u"Modo no válido"_s;

QString entryPath(int entryId, QStringView rest = {})
{
    return u"/library/"_s + QString::number(entryId) + rest;
}

QString nonNegative(int offset)
{
    return QString::number(std::max(offset, 0));
}

// Why an entry operation sends nothing: no token, or an id the site cannot have.
std::optional<QVariantMap> entryRequestRefusal(int entryId)
{
    if (AppState::instance().authToken().isEmpty())
        return failureMap(missingTokenText());
    if (entryId < 1)
        return failureMap(invalidIdMessage());
    return std::nullopt;
}

QVariantMap networkFailure()
{
    return failureMap(userFacingNetworkError());
}

// The "code" and "data" of a refusal, for the operations whose callers branch on the site's code.
QVariantMap codeAndData(const SiteAnswer &answer)
{
    return {{u"code"_s, answer.code()}, {u"data"_s, answer.body.toVariantMap()}};
}

// What a refusal carries besides its text, for the operations whose callers branch on the site's code.
enum class RefusalExtras { None, Code, CodeAndData };

// The common shaping of an entry answer: no answer or an unreadable one gives the connection failure, a
// refusal its text (and the extras), anything else what `read` makes of the body.
QVariantMap shapedAnswer(const std::optional<SiteAnswer> &answer, RefusalExtras extras,
                         const std::function<QVariantMap(const QJsonObject &body)> &read)
{
    try {
        if (!answer)
            return networkFailure();
        if (!answer->ok) {
            switch (extras) {
            case RefusalExtras::None:
                return failureMap(answer->refusalMessage());
            case RefusalExtras::Code:
                return failureMap(answer->refusalMessage(), {{u"code"_s, answer->code()}});
            case RefusalExtras::CodeAndData:
                return failureMap(answer->refusalMessage(), codeAndData(*answer));
            }
        }
        return read(answer->body);
    } catch (const JsonTypeError &) {
        return networkFailure();
    }
}

// "total", "offset", "limit", "has_more" and "users" of a page of members.
QVariantMap memberPage(const QJsonObject &body, int offset)
{
    const QVariantList users = objectMaps(readArray(body, u"users"));
    return reelmondeApiOk({{u"total"_s, readInt(body, u"total", static_cast<int>(users.size()))},
                           {u"offset"_s, readInt(body, u"offset", offset)},
                           {u"limit"_s, readInt(body, u"limit", 100)},
                           {u"has_more"_s, readTrueOnly(body, u"has_more")},
                           {u"users"_s, users}});
}

// Detail and relations share one shape: the reply's object under `key`, passed on unread.
QCoro::Task<QVariantMap> entryObject(int entryId, QString rest, QString key)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    ApiRequest siteRequest {.path = entryPath(entryId, rest)};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::CodeAndData, [&](const QJsonObject &reply) {
        return reelmondeApiOk({{key, readObject(reply, key).toVariantMap()}});
    });
    co_return result;
}

// "page" and "per_page", then the filter pairs; a filter naming either replaces it where it stands.
QueryItems libraryQuery(int perPage, const QueryItems &filters, int page)
{
    QueryItems query {{u"page"_s, QString::number(page)}, {u"per_page"_s, QString::number(perPage)}};
    for (const auto &pair : filters) {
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
    const QVariantMap emptyPage {{u"posts"_s, QVariantList()}, {u"pagination"_s, QVariantMap()}};
    if (AppState::instance().authToken().isEmpty())
        co_return failureMap(missingTokenText(), emptyPage);
    const QueryItems query = libraryQuery(perPage, filters, page);
    ApiRequest siteRequest {.path = u"/library"_s, .query = query};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    try {
        if (!answer)
            co_return reelmondeApiNetworkFail(emptyPage);
        const QVariantMap pagination = readObject(answer->body, u"pagination").toVariantMap();
        if (!answer->ok)
            co_return failureMap(answer->refusalMessage(),
                                 {{u"posts"_s, QVariantList()}, {u"pagination"_s, pagination}});
        QVariantList posts;
        for (const QJsonValue &post : readArray(answer->body, u"posts")) {
            if (post.isObject())
                posts.append(QVariant::fromValue(LibraryEntry::fromJson(post.toObject())));
        }
        QVariantMap result = reelmondeApiOk({{u"posts"_s, posts}, {u"pagination"_s, pagination}});
        // Pages read who is asking ("viewer") from the same answer.
        if (answer->body.contains(u"viewer"))
            result.insert(u"viewer"_s, answer->body.value(u"viewer").toVariant());
        co_return result;
    } catch (const JsonTypeError &) {
        co_return reelmondeApiNetworkFail(emptyPage);
    }
}

QCoro::Task<QVariantMap> ReelmondeContentApi::searchPeople(QString query)
{
    const QVariantMap noPeople {{u"people"_s, QVariantList()}};
    if (AppState::instance().authToken().isEmpty())
        co_return failureMap(missingTokenText(), noPeople);
    const QString trimmed = query.trimmed();
    if (trimmed.size() < 4)
        co_return reelmondeApiOk(noPeople);
    const QueryItems search {{u"q"_s, trimmed}};
    ApiRequest siteRequest {.path = u"/people/search"_s, .query = search};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    try {
        if (!answer)
            co_return reelmondeApiNetworkFail(noPeople);
        if (!answer->ok)
            co_return failureMap(answer->refusalMessage(), noPeople);
        QVariantList people;
        for (const QJsonValue &person : readArray(answer->body, u"people")) {
            if (person.isObject())
                people.append(QVariant::fromValue(ReelmondePersonPick::fromJson(person.toObject())));
        }
        co_return reelmondeApiOk({{u"people"_s, people}});
    } catch (const JsonTypeError &) {
        co_return reelmondeApiNetworkFail(noPeople);
    }
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryDetail(int entryId)
{
    const QString key = u"entry"_s;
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
    if (entryId < 1)
        co_return failureMap(invalidIdMessage());
    ApiRequest siteRequest {.path = entryPath(entryId, u"/episodes"),
                            .query = ReelmondeApi::guestLanguageQueryParam(),
                            .tokenPolicy = TokenPolicy::Optional,
                            .timeout = timeouts.episodes};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::CodeAndData, [&](const QJsonObject &reply) {
        const QJsonValue seasons = reply.value(u"seasons");
        return reelmondeApiOk({{u"entry_id"_s, readInt(reply, u"entry_id", entryId)},
                               {u"total"_s, readInt(reply, u"total")},
                               {u"watched_total"_s, readInt(reply, u"watched_total")},
                               {u"seasons"_s, seasons.isArray() ? seasons.toArray().toVariantList() : QVariantList()},
                               {u"title_display_preference"_s, readText(reply, u"title_display_preference")},
                               {u"language"_s, readText(reply, u"language")}});
    });
    co_return result;
}

namespace {

QCoro::Task<QVariantMap> episodeWatch(int entryId, ApiRequest request, bool readWatched)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    request.path = entryPath(entryId, u"/episodes/watch");
    request.timeout = ReelmondeContentApi::timeouts.episodeWatch;
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(request));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::Code, [&](const QJsonObject &reply) {
        return reelmondeApiOk({{u"watched"_s, readWatched && readTrueOnly(reply, u"watched")}});
    });
    co_return result;
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeContentApi::setLibraryEntryEpisodeWatched(int entryId, int seasonNumber,
                                                                            int episodeNumber)
{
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
    co_return co_await episodeWatch(entryId, std::move(request), false);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryEntryRating(int entryId, double rating)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    const OrderedJsonObject body {{u"rating"_s, rating}};
    ApiRequest siteRequest {.method = "POST", .path = entryPath(entryId, u"/rating"), .body = body.toJson()};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::None, [&](const QJsonObject &reply) {
        const std::optional<double> stored = readOptionalDouble(reply, u"rating");
        return reelmondeApiOk({{u"rating"_s, stored ? QVariant(*stored) : QVariant::fromValue(nullptr)}});
    });
    co_return result;
}

QCoro::Task<QVariantMap> ReelmondeContentApi::deleteLibraryEntryRating(int entryId)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    ApiRequest siteRequest {.method = "DELETE", .path = entryPath(entryId, u"/rating")};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::None, [&](const QJsonObject &reply) {
        return reelmondeApiOk({{u"deleted"_s, readTrueOnly(reply, u"deleted")}});
    });
    co_return result;
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryRatingVoters(int entryId, int offset, QString userScope)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    QueryItems query {{u"limit"_s, u"100"_s}, {u"offset"_s, nonNegative(offset)}};
    if (userScope == u"following")
        query.append({u"user_scope"_s, u"following"_s});
    ApiRequest siteRequest {.path = entryPath(entryId, u"/rating/voters"), .query = query};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::None, [&](const QJsonObject &reply) {
        QVariantMap page = memberPage(reply, offset);
        const QJsonValue average = reply.value(u"average");
        page.insert(u"average"_s, average.isDouble() ? QVariant(average.toDouble()) : QVariant::fromValue(nullptr));
        page.insert(u"distribution"_s, reply.value(u"distribution").toVariant());
        return page;
    });
    co_return result;
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryAporte(int entryId)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    ApiRequest siteRequest {.path = entryPath(entryId, u"/aporte")};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::CodeAndData, [&](const QJsonObject &reply) {
        return reelmondeApiOk({{u"entryAporte"_s, readObject(reply, u"entry_aporte").toVariantMap()}});
    });
    co_return result;
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryEntryAporteRedeem(
    int entryId, QString mode, QString fileName, QString label, std::optional<QString> displayLabel,
    std::optional<QString> episodeRef, std::optional<QString> source, std::optional<QString> mediaUrl)
{
    AporteRedeem redeem {entryId, mode, fileName, label, displayLabel, episodeRef, source, mediaUrl};
    co_return co_await postLibraryEntryAporteRedeem(std::move(redeem));
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryEntryAporteRedeem(AporteRedeem redeem)
{
    if (AppState::instance().authToken().isEmpty())
        co_return failureMap(missingTokenText());
    if (redeem.entryId < 1)
        co_return failureMap(invalidIdMessage());
    const QString mode = redeem.mode.trimmed().toUpper();
    if (mode != u"DD" && mode != u"ON")
        co_return failureMap(invalidMode);
    const QString fileName = redeem.fileName.trimmed();
    OrderedJsonObject body {{u"mode"_s, mode}, {u"file_name"_s, fileName}};
    const auto addTrimmed = [&body](const QString &key, const std::optional<QString> &value) {
        if (value && !value->trimmed().isEmpty())
            body.insert(key, value->trimmed());
    };
    addTrimmed(u"label"_s, redeem.label);
    addTrimmed(u"episode_ref"_s, redeem.episodeRef);
    addTrimmed(u"display_label"_s, redeem.displayLabel);
    addTrimmed(u"source"_s, redeem.source);
    addTrimmed(u"media_url"_s, redeem.mediaUrl);
    ApiRequest siteRequest {
        .method = "POST", .path = entryPath(redeem.entryId, u"/aporte/redeem"), .body = body.toJson()};
    const ApiResponse response = co_await ApiClient::send(std::move(siteRequest));
    try {
        if (!response.answered) {
            throw ApiException(response.timedOut ? ApiException::Kind::Timeout : ApiException::Kind::Connection,
                               u"no answer from the site (error %1)"_s.arg(int(response.error)));
        }
        const QJsonObject reply = ApiClient::decodeObject(response);
        if (!ApiClient::succeeded(response, reply)) {
            co_return failureMap(mapJsonErrorToUserMessage(response.statusCode, reply),
                                 {{u"statusCode"_s, response.statusCode}, {u"raw"_s, reply.toVariantMap()}});
        }
        co_return reelmondeApiOk({{u"mode"_s, readText(reply, u"mode", mode)},
                                  {u"media_url"_s, readText(reply, u"media_url")},
                                  {u"spent_tickets"_s, readInt(reply, u"spent_tickets")},
                                  {u"file_name"_s, readText(reply, u"file_name", fileName)},
                                  {u"label"_s, readText(reply, u"label")}});
    } catch (const std::exception &failure) {
        co_return failureMap(userFacingNetworkError(), {{u"exception"_s, QString::fromStdString(failure.what())}});
    }
}

QCoro::Task<std::optional<QJsonObject>> ReelmondeContentApi::getLibraryEntryAporteMediaMetadata(QString fileName,
                                                                                                int entryId)
{
    const QString trimmed = fileName.trimmed();
    if (AppState::instance().authToken().isEmpty() || entryId < 1 || trimmed.isEmpty())
        co_return std::nullopt;
    const QueryItems query {{u"file_name"_s, trimmed}};
    ApiRequest siteRequest {.path = entryPath(entryId, u"/aporte/media-metadata"), .query = query};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    if (!answer || !answer->ok)
        co_return std::nullopt;
    const QJsonValue metadata = answer->body.value(u"metadata");
    if (!metadata.isObject())
        co_return std::nullopt;
    co_return metadata.toObject();
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryEntryContentRedeemers(int entryId, QString mode, int offset)
{
    if (const std::optional<QVariantMap> refusal = entryRequestRefusal(entryId))
        co_return *refusal;
    const QString normalised = mode.trimmed().toLower();
    if (normalised != u"online" && normalised != u"download")
        co_return failureMap(invalidMode);
    const QueryItems query {{u"mode"_s, normalised}, {u"limit"_s, u"100"_s}, {u"offset"_s, nonNegative(offset)}};
    ApiRequest siteRequest {.path = entryPath(entryId, u"/content-redeemers"), .query = query};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    const QVariantMap result = shapedAnswer(answer, RefusalExtras::None,
                                            [&](const QJsonObject &reply) { return memberPage(reply, offset); });
    co_return result;
}
