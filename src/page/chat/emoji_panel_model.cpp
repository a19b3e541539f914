/*
 * Serves the emoji of one tab as a flat list, taken either from the static emoji table or from the
 * recents object. A new tab, a new recents object or a change in it ends in rebuild(), which
 * resets the whole model; the two recents cases do so only while tab 0 is shown. Table tabs are
 * numbered one above their group, so tab 3 shows the rows of group 2.
 */
#include "page/chat/emoji_panel_model.h"

#include "page/chat/emoji_table.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

} // namespace

EmojiPanelModel::EmojiPanelModel(QObject *parent)
    : QAbstractListModel(parent)
{
    rebuild();
}

int EmojiPanelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant EmojiPanelModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Item &item = _items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case EmojiRole:
        return item.emoji;
    case NameRole:
        return item.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> EmojiPanelModel::roleNames() const
{
    return {{EmojiRole, "emoji"}, {NameRole, "name"}};
}

void EmojiPanelModel::setTab(int tab)
{
    // The upper bound is emojiGroupCount itself, since the recent tab comes on top of the groups.
    // Clamping first means an out-of-range value that lands on the shown tab causes no reset.
    tab = std::clamp(tab, 0, emojiGroupCount);
    if (tab == _tab)
        return;
    _tab = tab;
    rebuild();
    Q_EMIT tabChanged();
}

void EmojiPanelModel::setRecents(EmojiRecents *recents)
{
    if (recents == _recents)
        return;
    // Without this the previous object would go on triggering rebuilds after it was replaced.
    if (_recents)
        disconnect(_recents, nullptr, this, nullptr);
    _recents = recents;
    if (_recents) {
        connect(_recents, &EmojiRecents::changed, this, [this] {
            if (_tab == 0)
                rebuild();
        });
    }
    if (_tab == 0)
        rebuild();
    Q_EMIT recentsChanged();
}

QVariantList EmojiPanelModel::tabs() const
{
    QVariantList tabs {QVariantMap {{u"name"_s, QString()}, {u"emoji"_s, QString()}}};
    int row = 0;
    for (int group = 0; group < emojiGroupCount; ++group) {
        // The row carries over from group to group, so one pass finds each first emoji; this
        // relies on the table being ordered by ascending group.
        while (row < emojiTableRowCount && emojiTableRows[row].group < group)
            ++row;
        const QString first = row < emojiTableRowCount ? text(emojiTableRows[row].emoji) : QString();
        tabs.append(QVariantMap {{u"name"_s, text(emojiGroupNames[group])}, {u"emoji"_s, first}});
    }
    return tabs;
}

QString EmojiPanelModel::nameOf(const QString &emoji)
{
    // Built on the first call and kept, so later lookups do not walk the table.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> byEmoji;
        byEmoji.reserve(emojiTableRowCount);
        for (int row = 0; row < emojiTableRowCount; ++row)
            byEmoji.insert(text(emojiTableRows[row].emoji), text(emojiTableRows[row].name));
        return byEmoji;
    }();
    return names.value(emoji);
}

void EmojiPanelModel::rebuild()
{
    beginResetModel();
    _items.clear();
    if (_tab == 0) {
        const QStringList recent = _recents ? _recents->emoji() : QStringList();
        for (const QString &emoji : recent)
            _items.append({emoji, nameOf(emoji)});
    } else {
        for (int row = 0; row < emojiTableRowCount; ++row) {
            if (emojiTableRows[row].group == _tab - 1)
                _items.append({text(emojiTableRows[row].emoji), text(emojiTableRows[row].name)});
        }
    }
    endResetModel();
}
