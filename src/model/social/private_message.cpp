#include "model/social/private_message.h"

#include "core/json_read.h"
#include "model/optional_value.h"

using namespace Qt::StringLiterals;
namespace {

// An invalid date counts as no date: it loses to a valid one, and two of them give an invalid
// result.
QDateTime later(const QDateTime &current, const QDateTime &candidate)
{
    if (!candidate.isValid())
        return current;
    if (!current.isValid() || candidate > current)
        return candidate;
    return current;
}

} // namespace

PrivateMessage PrivateMessage::fromJson(const QJsonObject &json)
{
    PrivateMessage message;
    message.id = looseInt(json.value(u"id"));
    message.senderId = looseInt(json.value(u"sender_id"));
    message.recipientId = looseInt(json.value(u"recipient_id"));
    message.message = readOptionalText(json, u"message");
    message.isRead = looseBool(json.value(u"is_read"));
    message.createdAt = parseMessageDate(json.value(u"created_at"));
    // Must be recorded before the fallback, which makes createdAt valid either way.
    message.createdAtFromSite = message.createdAt.isValid();
    if (!message.createdAtFromSite)
        message.createdAt = QDateTime::currentDateTime();
    message.editedAt = parseMessageDate(json.value(u"edited_at"));
    message.deletedAt = parseMessageDate(json.value(u"deleted_at"));
    return message;
}

QDateTime PrivateMessage::latestTimestamp() const
{
    return later(later(createdAt, editedAt), deletedAt);
}

QDateTime PrivateMessage::siteLatestTimestamp() const
{
    return later(later(createdAtFromSite ? createdAt : QDateTime(), editedAt), deletedAt);
}

QString PrivateMessage::pollCursor(const QList<PrivateMessage> &messages)
{
    QDateTime latest;
    // Only site times go in, since a local clock running ahead could push the cursor past messages
    // not yet fetched.
    for (const PrivateMessage &message : messages)
        latest = later(latest, message.siteLatestTimestamp());
    if (!latest.isValid())
        return {};
    // The quoted 'Z' is literal text, so the conversion to UTC has to come first: 12:00:05.120 at
    // UTC+2 is written as 10:00:05.120Z.
    return latest.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_s);
}

QVariant PrivateMessage::messageValue() const
{
    return optionalToVariant(message);
}
