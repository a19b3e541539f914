/*
 * Serves emoji and their names as a flat list model from two parallel string lists. A table group
 * is copied in once by its constructor and stays fixed. A recents list is copied in as well, then
 * followed on each change signal with row moves, insertions and removals. Both string lists must
 * change in the same step, because data() reads the same row number from either.
 */
#include "page/inbox/chat/emoji_group_model.h"

#include "page/inbox/chat/emoji_table.h"

#include <QHash>

namespace {

QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

} // namespace

EmojiGroupModel::EmojiGroupModel(int group, QObject *parent)
    : QAbstractListModel(parent)
{
    // The whole table is scanned, so a group number that no row carries gives an empty model.
    for (int row = 0; row < emojiTableRowCount; ++row) {
        if (emojiTableRows[row].group == group) {
            _emoji.append(text(emojiTableRows[row].emoji));
            _names.append(text(emojiTableRows[row].name));
        }
    }
}

EmojiGroupModel::EmojiGroupModel(EmojiRecents *recents, QObject *parent)
    : QAbstractListModel(parent)
    , _recents(recents)
{
    // Without a list nothing is connected, so the model stays empty.
    if (!_recents)
        return;
    _emoji = _recents->emoji();
    for (const QString &emoji : std::as_const(_emoji))
        _names.append(nameOf(emoji));
    connect(_recents, &EmojiRecents::changed, this, &EmojiGroupModel::followRecents);
}

int EmojiGroupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_emoji.size());
}

QVariant EmojiGroupModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case EmojiRole:
        return _emoji.at(index.row());
    case NameRole:
        return _names.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> EmojiGroupModel::roleNames() const
{
    return {{EmojiRole, "emoji"}, {NameRole, "name"}};
}

QString EmojiGroupModel::nameOf(const QString &emoji)
{
    // Built on the first call and shared by all models afterwards. Should an emoji occur twice in
    // the table, the later row's name wins.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> byEmoji;
        byEmoji.reserve(emojiTableRowCount);
        for (int row = 0; row < emojiTableRowCount; ++row)
            byEmoji.insert(text(emojiTableRows[row].emoji), text(emojiTableRows[row].name));
        return byEmoji;
    }();
    return names.value(emoji);
}

void EmojiGroupModel::followRecents()
{
    // A destroyed list counts as an empty one, so the held rows are then removed.
    const QStringList latest = _recents ? _recents->emoji() : QStringList();
    if (latest == _emoji)
        return;
    // The list changes one use at a time: the used emoji comes to the front, moved from where it was or
    // new, and the oldest falls off the end beyond the limit.
    const QString front = latest.value(0);
    const qsizetype held = _emoji.indexOf(front);
    if (held > 0) {
        // With A, B, C held and C, A, B arriving, C is found at row 2 and moves to row 0; the
        // lists then match.
        beginMoveRows({}, int(held), int(held), {}, 0);
        _emoji.move(held, 0);
        _names.move(held, 0);
        endMoveRows();
    } else if (held < 0 && !front.isEmpty()) {
        beginInsertRows({}, 0, 0);
        _emoji.prepend(front);
        _names.prepend(nameOf(front));
        endInsertRows();
    }
    // The trim follows the insertion: 48 held rows plus a new one make 49, and row 48 is removed.
    if (_emoji.size() > latest.size()) {
        beginRemoveRows({}, int(latest.size()), int(_emoji.size()) - 1);
        _emoji.resize(latest.size());
        _names.resize(latest.size());
        endRemoveRows();
    }
    if (_emoji == latest)
        return;
    // Any other change (never made by EmojiRecents itself) is taken whole.
    beginResetModel();
    _emoji = latest;
    _names.clear();
    for (const QString &emoji : std::as_const(_emoji))
        _names.append(nameOf(emoji));
    endResetModel();
}
