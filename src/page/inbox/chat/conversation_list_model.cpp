/*
 * Serves conversations as a flat list in the order they were appended and works out a tile's
 * values from the stored conversation when a view asks, so no derived value is kept. Pages go in
 * at the end through append, which does not look for duplicates: a conversation passed twice takes
 * two rows.
 */
#include "page/inbox/chat/conversation_list_model.h"

#include "core/date_helpers.h"

int ConversationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Conversation &conversation = _items.at(index.row());
    const ConversationLastMessage &last = conversation.lastMessage;
    const bool deleted = last.deletedAt.isValid();
    switch (role) {
    case OtherUserIdRole:
        return conversation.otherUser.id;
    case Qt::DisplayRole:
    case UsernameRole:
        return conversation.otherUser.username;
    case AvatarUrlRole:
        return conversation.otherUser.avatarUrl;
    case UnreadRole:
        return conversation.hasUnread;
    case ContentRole:
        return last.content.value_or(QString());
    case DeletedRole:
        return deleted;
    case ReadMarkShownRole:
        // An own id of 0 means none is set and shows no mark; a deleted last message has none
        // either.
        return _ownId > 0 && last.senderId == _ownId && !deleted;
    case ReadRole:
        return last.isRead;
    case TimeTextRole:
        // An edit time, when there is one, takes the place of the creation time.
        return formatMessageTimestamp(last.editedAt.isValid() ? last.editedAt : last.createdAt);
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationListModel::roleNames() const
{
    return {{OtherUserIdRole, "otherUserId"},
            {UsernameRole, "username"},
            {AvatarUrlRole, "avatarUrl"},
            {UnreadRole, "unread"},
            {ContentRole, "content"},
            {DeletedRole, "deleted"},
            {ReadMarkShownRole, "readMarkShown"},
            {ReadRole, "read"},
            {TimeTextRole, "timeText"}};
}

void ConversationListModel::clear()
{
    if (_items.isEmpty())
        return;
    beginResetModel();
    _items.clear();
    endResetModel();
}

void ConversationListModel::append(const QList<Conversation> &page)
{
    if (page.isEmpty())
        return;
    // The last row is inclusive: 20 held and 10 new conversations announce rows 20 to 29.
    beginInsertRows({}, size(), size() + int(page.size()) - 1);
    _items.append(page);
    endInsertRows();
}
