#include "api/listas_api.h"

#include "api/api_result.h"
#include "api/site_answer.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "core/url_encoding.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace {

bool signedOut()
{
    return AppState::instance().authToken().isEmpty();
}

ApiRequest listRequest(QByteArray method, QString path)
{
    ApiRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.tokenPolicy = TokenPolicy::Required;
    request.headers = HeaderSet::List;
    return request;
}

ApiRequest withBody(ApiRequest request, const OrderedJsonObject &body)
{
    request.body = body.toJson();
    return request;
}

ListsLoadResult failedLists(const QString &message)
{
    ListsLoadResult result;
    result.errorMessage = message;
    return result;
}

QCoro::Task<ListsLoadResult> loadLists(ApiRequest request)
{
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(request));
    try {
        if (!answer)
            co_return failedLists(userFacingNetworkError());
        if (!answer->ok) {
            ListsLoadResult refused = failedLists(answer->refusalMessage());
            refused.code = readOptionalText(answer->body, u"code");
            refused.statusCode = answer->statusCode;
            co_return refused;
        }
        const QJsonValue lists = answer->body.value(u"lists");
        if (!lists.isArray())
            throw JsonTypeError(u"lists"_s, "a list");
        ListsLoadResult result;
        for (const QJsonValue &list : lists.toArray()) {
            if (!list.isObject())
                throw JsonTypeError(u"lists"_s, "a list of objects");
            result.lists.append(UserList::fromJson(list.toObject()));
        }
        co_return result;
    } catch (const JsonTypeError &) {
        co_return failedLists(userFacingNetworkError());
    }
}

// The flag and id operations: a JSON null body counts as unreadable.
QCoro::Task<std::optional<SiteAnswer>> fetchObject(ApiRequest request)
{
    const QList<int> ok(1, 200);
    co_return co_await SiteAnswer::fetch(std::move(request), ok, true);
}

QCoro::Task<bool> succeeds(ApiRequest request)
{
    const std::optional<SiteAnswer> answer = co_await fetchObject(std::move(request));
    co_return answer && answer->ok;
}

const QStringList systemListKeys {u"likes"_s, u"favorites"_s, u"watchlist"_s, u"watched"_s};

} // namespace

HeaderList ListasApi::headers()
{
    return ApiClient::headersFor(HeaderSet::List, AppState::instance().authToken());
}

QCoro::Task<ListsLoadResult> ListasApi::getLists(int entryId)
{
    if (signedOut())
        co_return failedLists(missingTokenText());
    ApiRequest request = listRequest("GET", u"/lists"_s);
    if (entryId >= 1)
        request.query = {{u"entry_id"_s, QString::number(entryId)}};
    co_return co_await loadLists(std::move(request));
}

QCoro::Task<ListsLoadResult> ListasApi::getListsForProfile(int memberId)
{
    if (memberId < 1)
        co_return ListsLoadResult();
    ApiRequest request = listRequest("GET", u"/user/"_s + QString::number(memberId) + u"/lists"_s);
    request.tokenPolicy = TokenPolicy::Optional;
    co_return co_await loadLists(std::move(request));
}

QCoro::Task<ToggleResult> ListasApi::toggleEntry(int entryId, QString listKey)
{
    if (signedOut())
        co_return ToggleResult {false, false, missingTokenText()};
    if (entryId < 1)
        co_return ToggleResult();
    // The key is one path segment: a "/", "?" or "#" in it must not reach another route.
    const QString path = u"/lists/"_s + encodeUriComponent(listKey) + u"/toggle"_s;
    const OrderedJsonObject body {{u"entry_id"_s, entryId}};
    ApiRequest request = withBody(listRequest("POST", path), body);
    const std::optional<SiteAnswer> answer = co_await fetchObject(std::move(request));
    try {
        if (!answer)
            co_return ToggleResult {false, false, userFacingNetworkError()};
        if (!answer->ok)
            co_return ToggleResult {false, false, answer->refusalMessage()};
        co_return ToggleResult {true, readBool(answer->body, u"added"), std::nullopt};
    } catch (const JsonTypeError &) {
        co_return ToggleResult {false, false, userFacingNetworkError()};
    }
}

QCoro::Task<int> ListasApi::createList(QString name, std::optional<QString> description, bool isPublic)
{
    if (signedOut())
        co_return -1;
    OrderedJsonObject body {{u"name"_s, name}};
    if (description && !description->trimmed().isEmpty())
        body.insert(u"description"_s, description->trimmed());
    body.insert(u"is_public"_s, isPublic);
    ApiRequest request = withBody(listRequest("POST", u"/lists"_s), body);
    const std::optional<SiteAnswer> answer = co_await fetchObject(std::move(request));
    if (!answer || !answer->ok)
        co_return -1;
    const QJsonValue id = answer->body.value(u"id");
    co_return id.isDouble() ? truncatedInt(id.toDouble()) : -1;
}

QCoro::Task<bool> ListasApi::updateList(int listId, QString name, QString description, bool clearDescription,
                                        bool isPublic)
{
    if (signedOut())
        co_return false;
    const OrderedJsonObject body {
        {u"name"_s, name}, {u"description"_s, clearDescription ? QString() : description}, {u"is_public"_s, isPublic}};
    ApiRequest request = withBody(listRequest("PATCH", u"/lists/"_s + QString::number(listId)), body);
    co_return co_await succeeds(std::move(request));
}

QCoro::Task<bool> ListasApi::deleteList(int listId)
{
    if (signedOut())
        co_return false;
    ApiRequest request = listRequest("DELETE", u"/lists/"_s + QString::number(listId));
    co_return co_await succeeds(std::move(request));
}

QCoro::Task<QVariantMap> ListasApi::getEntryListMembers(int entryId, QString listKey, int offset)
{
    if (entryId < 1)
        co_return failureMap(invalidIdMessage());
    const QString key = listKey.trimmed().toLower();
    if (!systemListKeys.contains(key))
        co_return failureMap(u"Lista no válida"_s);
    ApiRequest request = listRequest("GET", u"/library/"_s + QString::number(entryId) + u"/list-members"_s);
    request.tokenPolicy = TokenPolicy::Optional;
    const QueryItems query {
        {u"list_key"_s, key}, {u"limit"_s, u"100"_s}, {u"offset"_s, QString::number(std::max(offset, 0))}};
    request.query = query;
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(request));
    try {
        if (!answer)
            co_return failureMap(userFacingNetworkError());
        if (!answer->ok)
            co_return failureMap(answer->refusalMessage());
        const QVariantList users = objectMaps(readArray(answer->body, u"users"));
        co_return QVariantMap {{u"success"_s, true},
                               {u"total"_s, readInt(answer->body, u"total", static_cast<int>(users.size()))},
                               {u"offset"_s, readInt(answer->body, u"offset", offset)},
                               {u"limit"_s, readInt(answer->body, u"limit", 100)},
                               {u"has_more"_s, readTrueOnly(answer->body, u"has_more")},
                               {u"users"_s, users}};
    } catch (const JsonTypeError &) {
        co_return failureMap(userFacingNetworkError());
    }
}

QCoro::Task<EntryWatchPage> ListasApi::getEntryWatchesPage(int entryId, int page, int pageSize)
{
    if (signedOut())
        co_return EntryWatchPage::failed(pageSize, missingTokenText());
    if (entryId < 1)
        co_return EntryWatchPage::failed(pageSize, invalidIdMessage());
    ApiRequest request = listRequest("GET", u"/library/"_s + QString::number(entryId) + u"/watches"_s);
    const QueryItems query {{u"page"_s, QString::number(page)}, {u"per_page"_s, QString::number(pageSize)}};
    request.query = query;
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(request));
    try {
        if (!answer)
            co_return EntryWatchPage::failed(pageSize, userFacingNetworkError());
        if (!answer->ok)
            co_return EntryWatchPage::failed(pageSize, answer->refusalMessage());
        const QJsonValue entries = answer->body.value(u"entries");
        if (!entries.isArray())
            throw JsonTypeError(u"entries"_s, "a list");
        EntryWatchPage result;
        for (const QJsonValue &row : entries.toArray()) {
            if (!row.isObject())
                throw JsonTypeError(u"entries"_s, "a list of objects");
            result.entries.append(EntryWatch::fromJson(row.toObject()));
        }
        result.total = readInt(answer->body, u"total");
        result.page = readInt(answer->body, u"page", page);
        result.perPage = readInt(answer->body, u"per_page", pageSize);
        co_return result;
    } catch (const JsonTypeError &) {
        co_return EntryWatchPage::failed(pageSize, userFacingNetworkError());
    }
}

QCoro::Task<QList<EntryWatch>> ListasApi::getEntryWatches(int entryId)
{
    const EntryWatchPage page = co_await getEntryWatchesPage(entryId, 1, 50);
    co_return page.entries;
}

QCoro::Task<QVariantMap> ListasApi::addEntryWatch(int entryId, std::optional<QDate> watchedOn)
{
    if (signedOut())
        co_return failureMap(missingTokenText());
    if (entryId < 1)
        co_return failureMap(invalidIdMessage());
    QVariant date = QVariant::fromValue(nullptr);
    if (watchedOn) {
        date = QString(QString::number(watchedOn->year()) + u'-'
                       + QString::number(watchedOn->month()).rightJustified(2, u'0') + u'-'
                       + QString::number(watchedOn->day()).rightJustified(2, u'0'));
    }
    const OrderedJsonObject body {{u"watched_at"_s, date}};
    ApiRequest request = withBody(listRequest("POST", u"/library/"_s + QString::number(entryId) + u"/watches"_s), body);
    const std::optional<SiteAnswer> answer = co_await fetchObject(std::move(request));
    try {
        if (!answer)
            co_return failureMap(userFacingNetworkError());
        if (!answer->ok)
            co_return failureMap(answer->refusalMessage());
        const QJsonValue id = answer->body.value(u"id");
        if (!id.isDouble())
            throw JsonTypeError(u"id"_s, "a number");
        co_return QVariantMap {{u"success"_s, true}, {u"id"_s, truncatedInt(id.toDouble())}};
    } catch (const JsonTypeError &) {
        co_return failureMap(userFacingNetworkError());
    }
}

QCoro::Task<bool> ListasApi::deleteEntryWatch(int watchId)
{
    if (signedOut() || watchId < 1)
        co_return false;
    ApiRequest request = listRequest("DELETE", u"/watches/"_s + QString::number(watchId));
    co_return co_await succeeds(std::move(request));
}
