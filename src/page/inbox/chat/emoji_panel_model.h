#pragma once

#include "page/inbox/chat/emoji_group_model.h"
#include "page/inbox/chat/emoji_recents.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <map>

/// The tabs of the emoji panel and the emoji of the shown one: tab 0 holds the recently used emoji, the
/// others one group of the emoji table each. Each tab keeps a model of its own, so changing the tab hands
/// the grid another model instead of resetting the one its cells are still being made from.
class EmojiPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The shown tab: 0 recently used, then the table's groups.
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged FINAL)
    /// Where the recently used emoji come from.
    Q_PROPERTY(EmojiRecents *recents READ recents WRITE setRecents NOTIFY recentsChanged FINAL)
    /// The tabs in order: maps with "name" (the group's English name; empty for the recent tab) and
    /// "emoji" (the group's first emoji, its tab's mark; empty for the recent tab).
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT FINAL)
    /// The emoji of the shown tab.
    Q_PROPERTY(EmojiGroupModel *current READ current NOTIFY currentChanged FINAL)

public:
    explicit EmojiPanelModel(QObject *parent = nullptr);

    int tab() const { return _tab; }
    void setTab(int tab);
    EmojiRecents *recents() const { return _recents; }
    void setRecents(EmojiRecents *recents);
    QVariantList tabs() const;
    EmojiGroupModel *current();

Q_SIGNALS:
    void tabChanged();
    void recentsChanged();
    void currentChanged();

private:
    int _tab = 1;
    QPointer<EmojiRecents> _recents;
    // Made when first shown; the recent tab's is made again for another list.
    std::map<int, EmojiGroupModel *> _models;
};
