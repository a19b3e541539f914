/*
 * Builds the one request that submits a file's accepted rows and reduces the site's answer to
 * counts or a message. ImportPoster::request picks the path and the JSON body by the file's kind
 * and sends nothing; post takes that request, checks for a token, sends it and sorts the outcome
 * into no answer, unreadable body, refusal or success. Rows passed in must have a selected entry,
 * because the body is built from its id without a test.
 */
#include "import/import_poster.h"

#include "api/api_answer.h"
#include "core/api_error_messages.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "json/json_writer.h"

#include <QSet>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace {

QVariantList objectList(const QList<OrderedJsonObject> &objects)
{
    QVariantList list;
    list.reserve(objects.size());
    for (const OrderedJsonObject &object : objects)
        list.append(QVariant::fromValue(object));
    return list;
}

// The selected entries' ids in row order, each once, at the place of its first row.
QVariantList distinctEntryIds(const QList<ImportRow> &rows)
{
    QVariantList ids;
    QSet<int> seen;
    // Selected ids 7, 3, 7, 9 give 7, 3, 9.
    for (const ImportRow &row : rows) {
        const int id = row.selected->entryId;
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

OrderedJsonObject bodyFor(ImportFileKind kind, const QList<ImportRow> &rows, bool overwrite,
                          const std::optional<QString> &customListName)
{
    // Filled for diary, ratings and reviews, which send one object per row. The list kinds send
    // bare entry ids instead.
    QList<OrderedJsonObject> items;
    switch (kind) {
    case ImportFileKind::Diary:
        for (const ImportRow &row : rows) {
            // A row without a date keeps its watched_at key, with a null value. Rows are not
            // merged by entry here, so a film watched twice is sent as two watches.
            items.append({{u"entry_id"_s, row.selected->entryId},
                          {u"watched_at"_s, row.watchedAt ? QVariant(*row.watchedAt) : QVariant::fromValue(nullptr)}});
        }
        return {{u"watches"_s, objectList(items)}};
    case ImportFileKind::Ratings:
        for (const ImportRow &row : rows)
            items.append({{u"entry_id"_s, row.selected->entryId}, {u"rating"_s, row.rating.value_or(0.0)}});
        return {{u"ratings"_s, objectList(items)}, {u"overwrite"_s, overwrite}};
    case ImportFileKind::Reviews:
        for (const ImportRow &row : rows) {
            // The same test as in ImportPoster::request, which has made sure that at least one row
            // passes; the review is dereferenced only after it holds.
            if (row.hasPostableReview())
                items.append({{u"entry_id"_s, row.selected->entryId}, {u"content"_s, row.review->trimmed()}});
        }
        return {{u"reviews"_s, objectList(items)}, {u"overwrite"_s, overwrite}};
    case ImportFileKind::CustomList:
        // Without a given name the list takes a translated text, so the body then depends on the
        // language current when the request is built.
        return {{u"list_name"_s, customListName.value_or(S::current()->profileTabLists())},
                {u"entry_ids"_s, distinctEntryIds(rows)}};
    case ImportFileKind::Favorites:
    case ImportFileKind::Watchlist:
        break;
    }
    // Favourites and watchlist share one path and one body shape; list_key is what tells them
    // apart.
    return {{u"list_key"_s, kind == ImportFileKind::Favorites ? u"favorites"_s : u"watchlist"_s},
            {u"entry_ids"_s, distinctEntryIds(rows)}};
}

// Must branch in step with bodyFor: each path goes with the body keys built there for the same
// kind.
QString pathFor(ImportFileKind kind)
{
    switch (kind) {
    case ImportFileKind::Diary:
        return u"/migrate/watches"_s;
    case ImportFileKind::Ratings:
        return u"/migrate/ratings"_s;
    case ImportFileKind::Reviews:
        return u"/migrate/reviews"_s;
    case ImportFileKind::CustomList:
        return u"/migrate/custom-list"_s;
    case ImportFileKind::Favorites:
    case ImportFileKind::Watchlist:
        break;
    }
    return u"/migrate/letterboxd"_s;
}

// Leaves done false and the counts at 0, so callers can tell a failure by done alone.
ImportPostOutcome failed(const QString &message)
{
    ImportPostOutcome outcome;
    outcome.errorMessage = message;
    return outcome;
}

} // namespace

std::optional<ApiRequest> ImportPoster::request(ImportFileKind kind, const QList<ImportRow> &applicableRows,
                                                bool overwrite, const std::optional<QString> &customListName,
                                                std::chrono::milliseconds timeout)
{
    // std::none_of is true for an empty range, so a reviews file without rows gives no request
    // either. The other kinds give one even for an empty list.
    if (kind == ImportFileKind::Reviews
        && std::none_of(applicableRows.cbegin(), applicableRows.cend(),
                        [](const ImportRow &row) { return row.hasPostableReview(); }))
        return std::nullopt;
    ApiRequest request;
    request.method = "POST";
    request.path = pathFor(kind);
    // Serialised here, so later changes to the rows do not affect what is sent.
    request.body = bodyFor(kind, applicableRows, overwrite, customListName).toJson();
    request.tokenPolicy = TokenPolicy::Required;
    request.headers = HeaderSet::List;
    request.timeout = timeout;
    return request;
}

QCoro::Task<ImportPostOutcome> ImportPoster::post(ApiRequest request)
{
    // The same token policy as the request carries, tested first so that a missing session gets
    // its own message instead of a network error.
    if (!ApiClient::hasToken(TokenPolicy::Required))
        co_return failed(S::current()->errorApiSession());
    QCoro::Task<ApiResponse> sending = ApiClient::send(std::move(request));
    const ApiResponse response = co_await std::move(sending);
    // Comes before the body is looked at: without an answer there is nothing to decode, and
    // timedOut alone decides between the two texts.
    if (!response.answered)
        co_return failed(response.timedOut ? S::current()->letterboxdErrTimeout()
                                           : S::current()->letterboxdErrNetwork());
    // Only a JSON object is an answer: an empty body, null or any other JSON value is not.
    const ApiAnswerShape shape {.body = AnswerBody::ObjectNotNull};
    // ApiAnswer::read is called only once the body has decoded as an object. Both a failed
    // decoding and an empty result from read end in the network text below.
    const std::optional<ApiAnswer> answer
        = tryDecodeJsonObject(response.bodyText()) ? ApiAnswer::read(response, shape) : std::nullopt;
    if (!answer)
        co_return failed(S::current()->letterboxdErrNetwork());
    if (!answer->ok) {
        // Reading the refusal can throw when a field has an unexpected type; caught here, it
        // becomes a message instead of an exception in the awaiting caller.
        try {
            co_return failed(answer->refusalMessage());
        } catch (const JsonTypeError &) {
            co_return failed(S::current()->letterboxdErrNetwork());
        }
    }
    ImportPostOutcome outcome;
    outcome.done = true;
    // An unusable count does not undo the success: done is already set, and that count alone
    // becomes 0.
    outcome.imported = intIfNumber(answer->body, u"imported").value_or(0);
    outcome.updated = intIfNumber(answer->body, u"updated").value_or(0);
    outcome.skipped = intIfNumber(answer->body, u"skipped").value_or(0);
    co_return outcome;
}
