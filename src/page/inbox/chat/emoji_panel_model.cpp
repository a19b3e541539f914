/*
 * Chooses the list the emoji panel shows: the tab number picks a model from a map, which current()
 * fills on first demand. The models are children of this object. A new recents list drops only the
 * model of tab 0, and the change signal makes readers call current() again.
 */
#include "page/inbox/chat/emoji_panel_model.h"

#include "page/inbox/chat/emoji_table.h"

#include <algorithm>

using namespace Qt::StringLiterals;

EmojiPanelModel::EmojiPanelModel(QObject *parent)
    : QObject(parent)
{
}

void EmojiPanelModel::setTab(int tab)
{
    // The upper bound is emojiGroupCount itself, because tab 0 comes before the groups: group 0 is
    // tab 1.
    tab = std::clamp(tab, 0, emojiGroupCount);
    if (tab == _tab)
        return;
    _tab = tab;
    Q_EMIT tabChanged();
    Q_EMIT currentChanged();
}

void EmojiPanelModel::setRecents(EmojiRecents *recents)
{
    if (recents == _recents)
        return;
    _recents = recents;
    if (const auto held = _models.find(0); held != _models.end()) {
        // Deletion waits for the event loop, since a view may use the old model until
        // currentChanged reaches it.
        held->second->deleteLater();
        _models.erase(held);
    }
    Q_EMIT recentsChanged();
    if (_tab == 0)
        Q_EMIT currentChanged();
}

QVariantList EmojiPanelModel::tabs() const
{
    QVariantList tabs {QVariantMap {{u"name"_s, QString()}, {u"emoji"_s, QString()}}};
    int row = 0;
    for (int group = 0; group < emojiGroupCount; ++group) {
        // `row` only moves forward, which relies on the table being ordered by group.
        while (row < emojiTableRowCount && emojiTableRows[row].group < group)
            ++row;
        const QString first = row < emojiTableRowCount ? QString::fromUtf16(emojiTableRows[row].emoji) : QString();
        tabs.append(QVariantMap {{u"name"_s, QString::fromUtf16(emojiGroupNames[group])}, {u"emoji"_s, first}});
    }
    return tabs;
}

EmojiGroupModel *EmojiPanelModel::current()
{
    EmojiGroupModel *&model = _models[_tab];
    if (!model)
        model = _tab == 0 ? new EmojiGroupModel(_recents.data(), this) : new EmojiGroupModel(_tab - 1, this);
    return model;
}
