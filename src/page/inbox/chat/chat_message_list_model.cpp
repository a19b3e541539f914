/*
 * Keeps a conversation in a deque sorted by ascending id and shows it to views in reverse, so a
 * row is size - 1 - position. A hash from id to position answers lookups, and reindexFrom must
 * bring it up to date after an insertion, before the next lookup. Received messages pass through
 * merge, which updates held copies through replaceHeld and hands new ones to insertAt, the one
 * place that adds rows. Read marks arrive through merge or markRead and are not taken back.
 */
#include "page/inbox/chat/chat_message_list_model.h"

#include "core/date_helpers.h"
#include "page/inbox/chat/emoji_group_model.h"

#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

int ChatMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PrivateMessage &message = at(index.row());
    const bool deleted = message.deletedAt.isValid();
    // A deletion outranks an edit: a message edited and later deleted is reported as deleted only,
    // with its creation time.
    const bool edited = message.editedAt.isValid() && !deleted;
    switch (role) {
    case MessageIdRole:
        return message.id;
    case Qt::DisplayRole:
    case TextRole:
        return message.message.value_or(QString());
    case OwnRole:
        return isOwn(message);
    case DeletedRole:
        return deleted;
    case EditedRole:
        return edited;
    case ReadRole:
        return message.isRead;
    case TimeTextRole:
        return formatMessageTimestamp(edited ? message.editedAt : message.createdAt);
    case MenuEnabledRole:
        return isOwn(message) && !deleted;
    case EmojiOnlyRole:
        return !deleted && isEmojiOnly(message.message.value_or(QString()));
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessageListModel::roleNames() const
{
    return {
        {MessageIdRole, "messageId"}, {TextRole, "text"}, {OwnRole, "own"},           {DeletedRole, "deleted"},
        {EditedRole, "edited"},       {ReadRole, "read"}, {TimeTextRole, "timeText"}, {MenuEnabledRole, "menuEnabled"},
        {EmojiOnlyRole, "emojiOnly"}};
}

bool ChatMessageListModel::isEmojiOnly(const QString &text)
{
    // Three joined family emoji are under 40 code units; anything longer is a sentence.
    if (text.size() > 40)
        return false;
    const auto isEmoji = [](QStringView grapheme) {
        // U+FE0F asks for emoji presentation, so a keycap such as 1 followed by it counts although
        // it starts with a plain digit.
        if (!EmojiGroupModel::nameOf(grapheme.toString()).isEmpty() || grapheme.contains(u'\uFE0F'))
            return true;
        // Skin tones and other sequences the panel's table leaves out start with a pictograph.
        const char32_t first = grapheme.toUcs4().value(0);
        // The thumbs-up U+1F44D passes the first test and the heart U+2764 the second; a Latin
        // letter passes neither.
        return first >= 0x1F000 || (first >= 0x2600 && first <= 0x27BF);
    };
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype start = 0;
    while (graphemes.toNextBoundary() >= 0) {
        const qsizetype end = graphemes.position();
        const QStringView grapheme = QStringView(text).mid(start, end - start);
        start = end;
        if (grapheme.trimmed().isEmpty())
            continue;
        // The count rises only for emoji: two with a blank between them give 2, while a fourth
        // emoji or the first letter ends the test.
        if (!isEmoji(grapheme) || ++count > 3)
            return false;
    }
    // Empty or all-blank text reaches this point with a count of 0 and is not emoji-only.
    return count > 0;
}

void ChatMessageListModel::setOwnId(int id)
{
    if (id == _ownId)
        return;
    _ownId = id;
    // Both roles are worked out from _ownId, so views must read them again though no message
    // changed. An empty list has no valid index to report.
    if (!_items.empty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {OwnRole, MenuEnabledRole});
}

const PrivateMessage *ChatMessageListModel::find(int id) const
{
    // The result points into the deque, and a merge that fills a gap can invalidate it, so it must
    // not be kept across merges.
    const auto found = _positionOfId.constFind(id);
    return found == _positionOfId.cend() ? nullptr : &_items.at(size_t(*found));
}

QList<int> ChatMessageListModel::ownUnreadIds() const
{
    QList<int> ids;
    for (const PrivateMessage &message : _items) {
        if (isOwn(message) && !message.isRead)
            ids.append(message.id);
    }
    return ids;
}

void ChatMessageListModel::reindexFrom(qsizetype position)
{
    // Inserting a known id overwrites its old position. Appending therefore costs only the new
    // messages, while adding at the front renumbers all of them.
    for (qsizetype i = position; i < qsizetype(_items.size()); ++i)
        _positionOfId.insert(_items.at(size_t(i)).id, i);
}

void ChatMessageListModel::replaceHeld(qsizetype position, const PrivateMessage &message)
{
    PrivateMessage &held = _items[size_t(position)];
    // Equal times go on, since a copy may differ in its read flag alone; an older copy is dropped
    // whole, its read flag included.
    if (message.latestTimestamp() < held.latestTimestamp())
        return;
    // A read mark never goes back to unread.
    const bool read = held.isRead || message.isRead;
    if (held == message && read == held.isRead)
        return;
    held = message;
    // Must follow the assignment, which has just overwritten the flag with the received one.
    held.isRead = read;
    const QModelIndex changed = index(rowOf(position));
    Q_EMIT dataChanged(changed, changed);
}

void ChatMessageListModel::insertAt(qsizetype position, const QList<PrivateMessage> &ascending)
{
    if (ascending.isEmpty())
        return;
    // Rows count from the newest end: internal positions [position, position + n) become the rows
    // just below the row of the message now at `position - 1`.
    const int first = size() - int(position);
    // With 5 held, one message at position 5 becomes row 0 and one at position 2 becomes row 3,
    // while three at position 0 become rows 5 to 7.
    beginInsertRows({}, first, first + int(ascending.size()) - 1);
    _items.insert(_items.begin() + position, ascending.cbegin(), ascending.cend());
    // Appending leaves every held position as it was.
    reindexFrom(position);
    endInsertRows();
}

int ChatMessageListModel::merge(const QList<PrivateMessage> &received, Placement placement)
{
    QList<PrivateMessage> fresh;
    QHash<int, qsizetype> freshIndex;
    // Newer than the newest held one: not held, so the index need not be asked.
    const int newestHeld = _items.empty() ? 0 : _items.back().id;
    for (const PrivateMessage &message : received) {
        if (message.id <= newestHeld) {
            if (const auto held = _positionOfId.constFind(message.id); held != _positionOfId.cend()) {
                replaceHeld(*held, message);
                continue;
            }
        }
        // The same message twice in one answer: the later change wins.
        if (const auto seen = freshIndex.constFind(message.id); seen != freshIndex.cend()) {
            // On equal times the copy further back in the answer wins.
            if (message.latestTimestamp() >= fresh.at(*seen).latestTimestamp())
                fresh[*seen] = message;
            continue;
        }
        freshIndex.insert(message.id, fresh.size());
        fresh.append(message);
    }
    if (fresh.isEmpty())
        return 0;
    std::sort(fresh.begin(), fresh.end(), [](const PrivateMessage &a, const PrivateMessage &b) { return a.id < b.id; });

    const int before = size();
    // With nothing held there is no range to compare with, so the whole answer goes in, whatever
    // the placement.
    if (_items.empty()) {
        insertAt(0, fresh);
        return size() - before;
    }
    const int oldest = _items.front().id;
    const int newest = _items.back().id;
    QList<PrivateMessage> older;
    QList<PrivateMessage> newer;
    for (const PrivateMessage &message : std::as_const(fresh)) {
        if (message.id < oldest) {
            // Under NewerOnly an older message is dropped here and not counted in the result.
            if (placement == Placement::Anywhere)
                older.append(message);
        } else if (message.id > newest) {
            newer.append(message);
        } else {
            // Inside the held range: a rare gap, filled where its id belongs.
            const auto place = std::lower_bound(_items.cbegin(), _items.cend(), message.id,
                                                [](const PrivateMessage &held, int id) { return held.id < id; });
            // With 10, 11 and 14 held, 12 goes to position 2 and becomes row 1. A fill lies
            // between oldest and newest, so both stay correct for the rest of the loop.
            insertAt(place - _items.cbegin(), {message});
        }
    }
    insertAt(qsizetype(_items.size()), newer);
    insertAt(0, older);
    return size() - before;
}

int ChatMessageListModel::markRead(const QList<int> &ids)
{
    int changed = 0;
    for (const int id : ids) {
        const auto found = _positionOfId.constFind(id);
        // Ids not held and messages already read are skipped, so an id given twice counts once.
        if (found == _positionOfId.cend() || _items.at(size_t(*found)).isRead)
            continue;
        _items[size_t(*found)].isRead = true;
        const QModelIndex row = index(rowOf(*found));
        Q_EMIT dataChanged(row, row, {ReadRole});
        ++changed;
    }
    return changed;
}
