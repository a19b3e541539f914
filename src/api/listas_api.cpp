/*
 * Sends the requests for a member's lists and watched entries and turns the replies into lists,
 * pages, ids, flags or result maps. Requests start from listRequest, which demands a token;
 * reading a profile's lists or an entry's list members loosens that to optional. Operations that
 * need reply data mostly pass a reader to ApiClient::call and use its result map to choose between
 * data and failure, while those that need only a flag or an id look at the answer through
 * fetchObject. Where an operation checks the token or an id, it does so before building a request.
 */
#include "api/listas_api.h"

#include "api/api_answer.h"
#include "api/api_result.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/url_encoding.h"
#include "json/json_writer.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
namespace {

// Common start of the requests here. Callers adjust the returned copy, for instance its token
// policy or query, before sending it.
ApiRequest listRequest(QByteArray method, QString path, std::chrono::milliseconds timeout = {})
{
    ApiRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.tokenPolicy = TokenPolicy::Required;
    request.headers = HeaderSet::List;
    request.timeout = timeout;
    return request;
}

ApiRequest withBody(ApiRequest request, const OrderedJsonObject &body)
{
    request.body = body.toJson();
    return request;
}

// The list client's failures carry only their text; the flag, id and toggle operations need a reply object.
ApiAnswerShape listShape(AnswerBody body = AnswerBody::Object)
{
    // The empty unusableCode and the cleared missingTokenCode make the failure builders leave
    // "code" out of the map altogether.
    return {.body = body, .unusableCode = {}, .missingTokenCode = false};
}

QString errorMessageOf(const QVariantMap &result)
{
    return reelmondeApiErrorMessage(result).value_or(QString());
}

ListsLoadResult failedLists(const QString &message)
{
    ListsLoadResult result;
    result.errorMessage = message;
    return result;
}

QCoro::Task<ListsLoadResult> loadLists(ApiRequest request)
{
    ListsLoadResult loaded;
    ApiAnswerShape shape = listShape();
    shape.withCode = true;
    shape.withStatusCode = true;
    // The parsed lists leave through the captured reference, and the returned map only reports
    // success. The reference stays valid across the await because loaded lives in this coroutine's
    // frame.
    const ApiAnswerReader reader = [&loaded](const QJsonObject &body) {
        for (const QJsonObject &list : readObjects(body, u"lists", ListPresence::Required))
            loaded.lists.append(UserList::fromJson(list));
        return reelmondeApiOk();
    };
    const QVariantMap result = co_await ApiClient::call(std::move(request), shape, reader);
    if (reelmondeApiIsSuccess(result))
        co_return loaded;
    // Built anew instead of reusing loaded, so lists appended before the reader failed cannot
    // reach the caller.
    ListsLoadResult refused = failedLists(errorMessageOf(result));
    refused.code = reelmondeApiCode(result);
    refused.statusCode = reelmondeApiStatusCode(result);
    co_return refused;
}

QCoro::Task<std::optional<ApiAnswer>> fetchObject(ApiRequest request)
{
    const ApiAnswerShape shape = listShape(AnswerBody::ObjectNotNull);
    co_return co_await ApiAnswer::fetch(std::move(request), shape);
}

QCoro::Task<bool> succeeds(ApiRequest request)
{
    const std::optional<ApiAnswer> answer = co_await fetchObject(std::move(request));
    // No usable answer and a refusal by the site both give false; callers cannot tell them apart.
    co_return answer && answer->ok;
}

// The keys getEntryListMembers accepts. It lower-cases its input before searching, so an entry
// with a capital letter here would never match.
constexpr std::array<QStringView, 4> systemListKeys {u"likes", u"favorites", u"watchlist", u"watched"};

} // namespace

HeaderList ListasApi::headers()
{
    // Uses the token held at the moment of the call, so headers kept across a sign-in or sign-out
    // are out of date.
    return ApiClient::headersFor(HeaderSet::List, AppState::instance().authToken());
}

QCoro::Task<ListsLoadResult> ListasApi::getLists(int entryId, std::chrono::milliseconds timeout)
{
    ApiRequest request = listRequest("GET", u"/lists"_s, timeout);
    // An id below 1 is not refused here: the request goes out without "entry_id".
    if (entryId >= 1)
        request.query = {{u"entry_id"_s, QString::number(entryId)}};
    co_return co_await loadLists(std::move(request));
}

QCoro::Task<ListsLoadResult> ListasApi::getListsForProfile(int memberId, std::chrono::milliseconds timeout)
{
    // An impossible member id gives a default result without a request.
    if (memberId < 1)
        co_return ListsLoadResult();
    ApiRequest request = listRequest("GET", u"/user/"_s + QString::number(memberId) + u"/lists"_s, timeout);
    // Replaces the required token set by listRequest, so a profile's lists can be asked for
    // without being signed in.
    request.tokenPolicy = TokenPolicy::Optional;
    co_return co_await loadLists(std::move(request));
}

QCoro::Task<ToggleResult> ListasApi::toggleEntry(int entryId, QString listKey)
{
    if (!ApiClient::hasToken())
        co_return ToggleResult {false, false, missingTokenText()};
    // The token is checked first, so a signed-out member gets the session text even with a bad id.
    // A bad id alone gives a default result.
    if (entryId < 1)
        co_return ToggleResult();
    // The key is one path segment: a "/", "?" or "#" in it must not reach another route.
    const QString path = u"/lists/"_s + encodeUriComponent(listKey) + u"/toggle"_s;
    const OrderedJsonObject body {{u"entry_id"_s, entryId}};
    ApiRequest request = withBody(listRequest("POST", path), body);
    const ApiAnswerShape shape = listShape(AnswerBody::ObjectNotNull);
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        return reelmondeApiOk({{u"added"_s, readBool(reply, u"added")}});
    };
    const QVariantMap result = co_await ApiClient::call(std::move(request), shape, reader);
    // The first flag tells whether the toggle went through, the second whether it added the entry:
    // true with false is a success that did not add it.
    if (reelmondeApiIsSuccess(result))
        co_return ToggleResult {true, result.value(u"added"_s).toBool(), std::nullopt};
    co_return ToggleResult {false, false, errorMessageOf(result)};
}

QCoro::Task<int> ListasApi::createList(QString name, std::optional<QString> description, bool isPublic,
                                       std::chrono::milliseconds timeout)
{
    if (!ApiClient::hasToken())
        co_return -1;
    OrderedJsonObject body {{u"name"_s, name}};
    // A blank description is left out and others are trimmed: "  noir " is sent as "noir", and "
    // " sends no field.
    if (description && !description->trimmed().isEmpty())
        body.insert(u"description"_s, description->trimmed());
    body.insert(u"is_public"_s, isPublic);
    ApiRequest request = withBody(listRequest("POST", u"/lists"_s, timeout), body);
    const std::optional<ApiAnswer> answer = co_await fetchObject(std::move(request));
    if (!answer || !answer->ok)
        co_return -1;
    // A success without a numeric "id" also gives -1, the same value as a missing token, a lost
    // connection or a refusal. The list may then exist although the caller has no id for it.
    co_return intIfNumber(answer->body, u"id").value_or(-1);
}

QCoro::Task<bool> ListasApi::updateList(int listId, QString name, QString description, bool clearDescription,
                                        bool isPublic, std::chrono::milliseconds timeout)
{
    if (!ApiClient::hasToken())
        co_return false;
    // All three fields go out on each update, so the caller must pass the current name and
    // visibility even when only the description changes. clearDescription wins over any
    // description passed.
    const OrderedJsonObject body {
        {u"name"_s, name}, {u"description"_s, clearDescription ? QString() : description}, {u"is_public"_s, isPublic}};
    ApiRequest request = withBody(listRequest("PATCH", u"/lists/"_s + QString::number(listId), timeout), body);
    co_return co_await succeeds(std::move(request));
}

QCoro::Task<bool> ListasApi::deleteList(int listId, std::chrono::milliseconds timeout)
{
    if (!ApiClient::hasToken())
        co_return false;
    ApiRequest request = listRequest("DELETE", u"/lists/"_s + QString::number(listId), timeout);
    co_return co_await succeeds(std::move(request));
}

QCoro::Task<QVariantMap> ListasApi::getEntryListMembers(int entryId, QString listKey, int offset)
{
    if (entryId < 1)
        co_return reelmondeApiRefuse(invalidIdText());
    // The normalised key is both checked and sent: " Watched " becomes "watched" and passes.
    const QString key = listKey.trimmed().toLower();
    if (std::ranges::find(systemListKeys, key) == systemListKeys.end())
        co_return reelmondeApiRefuse(invalidListText());
    ApiRequest request = listRequest("GET", u"/library/"_s + QString::number(entryId) + u"/list-members"_s);
    request.tokenPolicy = TokenPolicy::Optional;
    // A negative offset is raised to 0, so -5 asks for the first page.
    request.query = {{u"list_key"_s, key}, {u"limit"_s, u"100"_s}, {u"offset"_s, QString::number(std::max(offset, 0))}};
    const ApiAnswerShape shape = listShape();
    // The 100 repeats the limit sent above, so a reply without "limit" reports the one requested;
    // change both together.
    const ApiAnswerReader reader
        = [offset](const QJsonObject &body) { return reelmondeApiMemberPage(body, offset, 100); };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<EntryWatchPage> ListasApi::getEntryWatchesPage(int entryId, int page, int pageSize)
{
    if (!ApiClient::hasToken())
        co_return EntryWatchPage::failed(pageSize, missingTokenText());
    if (entryId < 1)
        co_return EntryWatchPage::failed(pageSize, invalidIdText());
    ApiRequest request = listRequest("GET", u"/library/"_s + QString::number(entryId) + u"/watches"_s);
    request.query = {{u"page"_s, QString::number(page)}, {u"per_page"_s, QString::number(pageSize)}};
    // Filled by the reader through a reference, as in loadLists. On failure it is dropped and a
    // failed page returned, so rows read before a bad field do not get out.
    EntryWatchPage read;
    const ApiAnswerShape shape = listShape();
    const ApiAnswerReader reader = [&read, page, pageSize](const QJsonObject &body) {
        for (const QJsonObject &row : readObjects(body, u"entries", ListPresence::Required))
            read.entries.append(EntryWatch::fromJson(row));
        read.total = readInt(body, u"total");
        // The requested values stand in when the reply names none: asking for page 2 with 50 rows
        // reports 2 and 50.
        read.page = readInt(body, u"page", page);
        read.perPage = readInt(body, u"per_page", pageSize);
        return reelmondeApiOk();
    };
    const QVariantMap result = co_await ApiClient::call(std::move(request), shape, reader);
    if (reelmondeApiIsSuccess(result))
        co_return read;
    co_return EntryWatchPage::failed(pageSize, errorMessageOf(result));
}

QCoro::Task<QList<EntryWatch>> ListasApi::getEntryWatches(int entryId)
{
    // Only the first page is requested, with 50 rows, so further watches are not fetched. The
    // page's error text is dropped here; callers that need it must use getEntryWatchesPage.
    const EntryWatchPage page = co_await getEntryWatchesPage(entryId, 1, 50);
    co_return page.entries;
}

QCoro::Task<QVariantMap> ListasApi::addEntryWatch(int entryId, std::optional<QDate> watchedOn)
{
    const ApiAnswerShape shape = listShape(AnswerBody::ObjectNotNull);
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail(shape);
    if (entryId < 1)
        co_return reelmondeApiRefuse(invalidIdText());
    // Without a date the field is still sent, as an explicit null.
    QVariant date = QVariant::fromValue(nullptr);
    if (watchedOn) {
        // Month and day are padded to two digits, so 7 March 2024 becomes "2024-03-07". The outer
        // QString forces a finished text, because joining with + can yield a string-builder
        // expression that a QVariant would not hold as a text.
        date = QString(QString::number(watchedOn->year()) + u'-'
                       + QString::number(watchedOn->month()).rightJustified(2, u'0') + u'-'
                       + QString::number(watchedOn->day()).rightJustified(2, u'0'));
    }
    const OrderedJsonObject body {{u"watched_at"_s, date}};
    ApiRequest request = withBody(listRequest("POST", u"/library/"_s + QString::number(entryId) + u"/watches"_s), body);
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        const std::optional<int> id = intIfNumber(reply, u"id");
        // Throwing keeps a reply without a numeric id from passing as a success that lacks its
        // "id" entry.
        if (!id)
            throw JsonTypeError(u"id"_s, "a number");
        return reelmondeApiOk({{u"id"_s, *id}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<bool> ListasApi::deleteEntryWatch(int watchId)
{
    // A missing token or an impossible id gives the same false as a refusal by the site, but
    // without a request.
    if (!ApiClient::hasToken() || watchId < 1)
        co_return false;
    ApiRequest request = listRequest("DELETE", u"/watches/"_s + QString::number(watchId));
    co_return co_await succeeds(std::move(request));
}
