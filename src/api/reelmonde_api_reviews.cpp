/*
 * Reads and changes the reviews of a library entry over the site's HTTP API. Each operation builds
 * an ApiRequest, takes an ApiAnswerShape from reviewShape and hands both to ApiClient::call with a
 * reader that turns the JSON body into the result map. The reads and the vote pick their fields in
 * readers of their own, while publish, reply, edit and delete share changeReview. The operations
 * keep no state between calls; what a reader needs from the arguments it captures by value.
 */
#include "api/api_client.h"
#include "api/api_result.h"
#include "api/reelmonde_content_api.h"
#include "core/json_read.h"
#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"
#include "model/review/library_reviews_me_state.h"
#include "json/json_writer.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace {

// `rest` is appended as it stands, so it must bring its own leading slash: entry 42 with u"/me"
// gives "/library/42/reviews/me", and without `rest` the path ends at "/reviews".
QString reviewsPath(int entryId, QStringView rest = {})
{
    return u"/library/"_s + QString::number(entryId) + u"/reviews"_s + rest;
}

// Review 7 of entry 42 with u"/vote" gives "/library/42/reviews/7/vote"; `action` needs its
// leading slash too.
QString reviewPath(int entryId, int reviewId, QStringView action)
{
    return reviewsPath(entryId) + u'/' + QString::number(reviewId) + action;
}

// Wraps the records one by one so that a QVariantMap can hold them, keeping their order. Record
// must be a type QVariant::fromValue accepts.
template<typename Record> QVariantList variantList(const QList<Record> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const Record &record : records)
        list.append(QVariant::fromValue(record));
    return list;
}

// The review operations' failures carry only "success" and "errorMessage"; the reply and the vote add the
// site's "code" and the status to a refusal.
ApiAnswerShape reviewShape(QList<int> successStatuses = {200}, bool refusalWithCode = false)
{
    // One flag sets both fields, so an operation asks for the code and the status together or for
    // neither.
    return {.successStatuses = std::move(successStatuses),
            .withCode = refusalWithCode,
            .withStatusCode = refusalWithCode,
            .unusableCode = {},
            .missingTokenCode = false};
}

// Publish, reply, edit and delete answer with the whole reply under "data".
QCoro::Task<QVariantMap> changeReview(ApiRequest request, ApiAnswerShape shape)
{
    // No field is picked out or checked here, so a caller must expect keys under "data" to be
    // absent.
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        return reelmondeApiOk({{u"data"_s, body.toVariantMap()}});
    };
    // `shape` and `reader` live in this coroutine's frame until the awaited call has finished. The
    // parameters are taken by value for the same reason: a reference to a caller's temporary could
    // dangle once the coroutine suspends.
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

// The body of a publish, reply or edit: "content" unchanged, then "kind" and "lang" where given.
QByteArray contentBody(const QString &content, const std::optional<QString> &kind, const QString &language)
{
    // Content "Hi" with an empty kind and language " ES " gives "content": "Hi" and "lang": "es",
    // with no "kind" key.
    OrderedJsonObject body {{u"content"_s, content}};
    // Reply and edit pass no kind at all, but a publish passes a plain QString that always fills
    // the optional, so the isEmpty test is what leaves out an empty one. Unlike the language, the
    // kind is not trimmed.
    if (kind && !kind->isEmpty())
        body.insert(u"kind"_s, *kind);
    if (!language.trimmed().isEmpty())
        body.insert(u"lang"_s, language.trimmed().toLower());
    return body.toJson();
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryReviews(int entryId, int page, QString sort,
                                                                std::optional<QString> languageFilter,
                                                                QString uiLanguage)
{
    // The page sizes are fixed at 10 threads and 5 replies. The reader below repeats both numbers
    // as fallbacks, so change them together.
    QueryItems query {{u"sort"_s, sort},
                      {u"page"_s, QString::number(page)},
                      {u"per_page"_s, u"10"_s},
                      {u"replies_per_page"_s, u"5"_s}};
    // No filter and a blank filter come to the same: the "lang" item is left out rather than sent
    // empty.
    if (languageFilter && !languageFilter->trimmed().isEmpty())
        query.append({u"lang"_s, languageFilter->trimmed().toLower()});
    if (!uiLanguage.trimmed().isEmpty())
        query.append({u"ui_lang"_s, uiLanguage.trimmed().toLower()});
    ApiRequest request {.path = reviewsPath(entryId), .query = query, .tokenPolicy = TokenPolicy::Optional};
    const ApiAnswerShape shape = reviewShape();
    // `sort` and `page` are captured as fallbacks for a reply that does not repeat them. `others`
    // is read first because it also stands in for "total_root_others_all": a reply with 12 others
    // and no overall count gives 12 for both.
    const ApiAnswerReader reader = [sort, page](const QJsonObject &body) {
        const int others = readInt(body, u"total_root_others");
        return reelmondeApiOk({{u"my_groups"_s, variantList(LibraryReviewGroup::listFromJson(body, u"my_groups"))},
                               {u"groups"_s, variantList(LibraryReviewGroup::listFromJson(body, u"groups"))},
                               {u"sort"_s, readText(body, u"sort", sort)},
                               {u"total_root"_s, readInt(body, u"total_root")},
                               {u"total_root_others"_s, others},
                               {u"total_root_others_all"_s, readInt(body, u"total_root_others_all", others)},
                               {u"total_root_others_in_ui_lang"_s, readInt(body, u"total_root_others_in_ui_lang")},
                               {u"page"_s, readInt(body, u"page", page)},
                               {u"per_page"_s, readInt(body, u"per_page", 10)},
                               {u"total_pages"_s, readInt(body, u"total_pages", 1)},
                               {u"replies_per_page"_s, readInt(body, u"replies_per_page", 5)}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryReviewsMe(int entryId)
{
    // Sets no token policy, so ApiRequest's default applies, unlike the thread, replies and likes,
    // which choose Optional.
    ApiRequest request {.path = reviewsPath(entryId, u"/me")};
    const ApiAnswerShape shape = reviewShape();
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        // The state is read from the top level of the body; "me" is only the key it gets in the
        // result map.
        return reelmondeApiOk({{u"me"_s, QVariant::fromValue(LibraryReviewsMeState::fromJson(body))}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryReviewReplies(int entryId, int reviewId, int page, int perPage)
{
    // A page size of 0 or below becomes 10. The corrected value serves both the query and the
    // reader's fallback, so the reported size matches the one asked for.
    const int size = perPage > 0 ? perPage : 10;
    ApiRequest request {.path = reviewPath(entryId, reviewId, u"/replies"),
                        .query = {{u"page"_s, QString::number(page)}, {u"per_page"_s, QString::number(size)}},
                        .tokenPolicy = TokenPolicy::Optional};
    const ApiAnswerShape shape = reviewShape();
    const ApiAnswerReader reader = [page, size](const QJsonObject &body) {
        const QList<LibraryReviewEntry> replies = LibraryReviewEntry::listFromJson(body, u"replies");
        // Without a "total" in the reply, the number of replies received on this page is used, so
        // 3 replies give a total of 3. The cast is needed because QList counts in qsizetype.
        return reelmondeApiOk({{u"replies"_s, variantList(replies)},
                               {u"total"_s, readInt(body, u"total", static_cast<int>(replies.size()))},
                               {u"page"_s, readInt(body, u"page", page)},
                               {u"per_page"_s, readInt(body, u"per_page", size)},
                               {u"total_pages"_s, readInt(body, u"total_pages", 1)},
                               {u"has_more"_s, readTrueOnly(body, u"has_more")}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getLibraryReviewLikesUsers(int entryId, int reviewId, int offset)
{
    // A negative offset is sent as 0. The limit of 100 is also passed to reelmondeApiMemberPage
    // below, and the two must stay equal.
    ApiRequest request {.path = reviewPath(entryId, reviewId, u"/likes"),
                        .query = {{u"limit"_s, u"100"_s}, {u"offset"_s, QString::number(std::max(offset, 0))}},
                        .tokenPolicy = TokenPolicy::Optional};
    const ApiAnswerShape shape = reviewShape();
    const ApiAnswerReader reader
        = [offset](const QJsonObject &body) { return reelmondeApiMemberPage(body, offset, 100); };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryReview(int entryId, QString content, QString kind,
                                                                QString language)
{
    ApiRequest request {.method = "POST", .path = reviewsPath(entryId), .body = contentBody(content, kind, language)};
    // A publish may be answered with 201 as well as 200; edit and delete accept 200 alone.
    const ApiAnswerShape shape = reviewShape({200, 201});
    co_return co_await changeReview(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryReviewReply(int entryId, int reviewId, QString content,
                                                                     QString language)
{
    ApiRequest request {.method = "POST",
                        .path = reviewPath(entryId, reviewId, u"/reply"),
                        .body = contentBody(content, std::nullopt, language)};
    const ApiAnswerShape shape = reviewShape({200, 201}, true);
    co_return co_await changeReview(std::move(request), shape);
}

// The vote is sent as given, without a range check. The counts and the member's own vote in the
// result come from the reply, not from the value sent.
QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryReviewVote(int entryId, int reviewId, int vote)
{
    ApiRequest request {.method = "POST",
                        .path = reviewPath(entryId, reviewId, u"/vote"),
                        .body = OrderedJsonObject {{u"vote"_s, vote}}.toJson()};
    const ApiAnswerShape shape = reviewShape({200}, true);
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        // An optional keeps "no vote" apart from a vote of 0. The key "my_vote" is in the result
        // either way: a 1 in the reply becomes the int 1, and no vote becomes a null value.
        const std::optional<qint64> myVote = readOptionalInt(body, u"my_vote");
        return reelmondeApiOk(
            {{u"likes"_s, readInt(body, u"likes")},
             {u"dislikes"_s, readInt(body, u"dislikes")},
             {u"score"_s, readInt(body, u"score")},
             {u"my_vote"_s, myVote ? QVariant(static_cast<int>(*myVote)) : QVariant::fromValue(nullptr)}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryReviewEdit(int entryId, int reviewId, QString content,
                                                                    QString language)
{
    // With no kind passed, an edit sends only the content and, if not blank, the language.
    ApiRequest request {.method = "POST",
                        .path = reviewPath(entryId, reviewId, u"/edit"),
                        .body = contentBody(content, std::nullopt, language)};
    const ApiAnswerShape shape = reviewShape();
    co_return co_await changeReview(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::postLibraryReviewDelete(int entryId, int reviewId)
{
    // Deletion is a POST to the review's "/delete" path with no body, not an HTTP DELETE.
    ApiRequest request {.method = "POST", .path = reviewPath(entryId, reviewId, u"/delete")};
    const ApiAnswerShape shape = reviewShape();
    co_return co_await changeReview(std::move(request), shape);
}
