/*
 * Reads, sends, edits and deletes private messages, and asks for read status and unread counts.
 * The readers and sendMessage check for a token, fetch the bare body through messageBody and turn
 * it into records or plain values, with an empty list, nothing or 0 standing for failure. Editing
 * and deleting go through ApiClient::call and return a result map instead.
 */
#include "api/api_answer.h"
#include "api/api_result.h"
#include "api/reelmonde_content_api.h"
#include "core/json_read.h"
#include "json/json_writer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
namespace {

// The message readers look only at the body: a failure answer simply lacks the keys they read.
QCoro::Task<std::optional<QJsonObject>> messageBody(ApiRequest request)
{
    // Nothing is returned only when there was no usable answer at all. The status is not checked,
    // so an error reply's body reaches the caller as well.
    const std::optional<ApiAnswer> answer = co_await ApiAnswer::fetch(std::move(request));
    if (!answer)
        co_return std::nullopt;
    co_return answer->body;
}

template<typename Record> QList<Record> readRecords(const QJsonObject &body, QStringView key)
{
    QList<Record> records;
    // A type error in one element leaves the loop by exception, and the callers turn it into an
    // empty list. A list is therefore complete or empty, not cut short.
    for (const QJsonObject &element : readObjects(body, key))
        records.append(Record::fromJson(element));
    return records;
}

} // namespace

QCoro::Task<QList<PrivateMessage>> ReelmondeContentApi::getMessages(int otherUserId, std::optional<int> beforeId,
                                                                    std::optional<QString> afterCreated)
{
    if (!ApiClient::hasToken())
        co_return {};
    QueryItems query {{u"other_user_id"_s, QString::number(otherUserId)}};
    // The two bounds are independent: either, both or neither may be sent. Only presence counts,
    // so an id of 0 is sent too.
    if (beforeId)
        query.append({u"before_id"_s, QString::number(*beforeId)});
    if (afterCreated)
        query.append({u"after_created"_s, *afterCreated});
    ApiRequest siteRequest {.path = u"/messages"_s, .query = query};
    const std::optional<QJsonObject> body = co_await messageBody(std::move(siteRequest));
    try {
        co_return body ? readRecords<PrivateMessage>(*body, u"messages") : QList<PrivateMessage>();
    } catch (const JsonTypeError &) {
        co_return {};
    }
}

QCoro::Task<QList<Conversation>> ReelmondeContentApi::getConversations(int offset)
{
    if (!ApiClient::hasToken())
        co_return {};
    // Pages hold 20 conversations, and offset counts conversations, not pages: the third page is
    // offset 40, sent as "limit=20&offset=40".
    ApiRequest siteRequest {.path = u"/messages/conversations"_s,
                            .literalQuery = u"limit=20&offset="_s + QString::number(offset)};
    const std::optional<QJsonObject> body = co_await messageBody(std::move(siteRequest));
    try {
        co_return body ? readRecords<Conversation>(*body, u"conversations") : QList<Conversation>();
    } catch (const JsonTypeError &) {
        co_return {};
    }
}

QCoro::Task<std::optional<PrivateMessage>> ReelmondeContentApi::sendMessage(int recipientId, QString text)
{
    if (!ApiClient::hasToken())
        co_return std::nullopt;
    const OrderedJsonObject request {{u"recipient_id"_s, recipientId}, {u"message"_s, text}};
    ApiRequest siteRequest {.method = "POST", .path = u"/messages/send"_s, .body = request.toJson()};
    const std::optional<QJsonObject> body = co_await messageBody(std::move(siteRequest));
    // As messageBody lets error replies through, the "success" flag decides here. Even then the
    // stored message must come back as an object, or the caller gets nothing although the site
    // reported success.
    if (!body || !readTrueOnly(*body, u"success"))
        co_return std::nullopt;
    const std::optional<QJsonObject> stored = objectIfObject(*body, u"message");
    if (!stored)
        co_return std::nullopt;
    try {
        co_return PrivateMessage::fromJson(*stored);
    } catch (const JsonTypeError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<QVariantMap> ReelmondeContentApi::editMessage(int messageId, QString text)
{
    const OrderedJsonObject body {{u"id"_s, messageId}, {u"message"_s, text}};
    ApiRequest request {.method = "POST", .path = u"/messages/edit"_s, .body = body.toJson()};
    // No token check is made here, unlike in sendMessage; the request goes straight to
    // ApiClient::call.
    const ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::deleteMessage(int messageId)
{
    const OrderedJsonObject body {{u"id"_s, messageId}};
    ApiRequest request {.method = "POST", .path = u"/messages/delete"_s, .body = body.toJson()};
    const ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<std::optional<bool>> ReelmondeContentApi::getMessageReadStatus(int otherUserId)
{
    if (!ApiClient::hasToken())
        co_return std::nullopt;
    ApiRequest siteRequest {.path = u"/messages/read-status"_s,
                            .literalQuery = u"other_user_id="_s + QString::number(otherUserId)};
    const std::optional<QJsonObject> body = co_await messageBody(std::move(siteRequest));
    if (!body)
        co_return std::nullopt;
    // Three outcomes are kept apart: nothing when the state is unknown (no token, no answer, or a
    // missing or null field), true for read, and false for any other value, such as 0 or 2.
    const QJsonValue isRead = body->value(u"is_read");
    if (isRead.isUndefined() || isRead.isNull())
        co_return std::nullopt;
    // Only true and the number 1 read as read.
    co_return readTrueOnly(*body, u"is_read") || doubleIfNumber(*body, u"is_read") == 1.0;
}

QCoro::Task<int> ReelmondeContentApi::getUnreadMessagesCount()
{
    if (!ApiClient::hasToken())
        co_return 0;
    ApiRequest siteRequest {.path = u"/messages/unread-count"_s};
    const std::optional<QJsonObject> body = co_await messageBody(std::move(siteRequest));
    try {
        // A missing token, a failed request and a field of the wrong type all count as 0, so
        // callers cannot tell a failure from an empty inbox.
        co_return body ? readInt(*body, u"unread_count") : 0;
    } catch (const JsonTypeError &) {
        co_return 0;
    }
}
