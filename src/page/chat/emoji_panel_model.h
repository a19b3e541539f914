#pragma once

#include "page/chat/emoji_recents.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The emoji of one tab of the emoji panel: tab 0 holds the recently used ones, the others one group of
/// the emoji table each. Names are English, as the table gives them.
class EmojiPanelModel : public QAbstractListModel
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

public:
    enum Role { EmojiRole = Qt::UserRole + 1, NameRole };

    explicit EmojiPanelModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int tab() const { return _tab; }
    void setTab(int tab);
    EmojiRecents *recents() const { return _recents; }
    void setRecents(EmojiRecents *recents);
    QVariantList tabs() const;

    /// The English name of `emoji`; empty when the table does not hold it.
    static QString nameOf(const QString &emoji);

Q_SIGNALS:
    void tabChanged();
    void recentsChanged();

private:
    struct Item
    {
        QString emoji;
        QString name;
    };

    void rebuild();

    int _tab = 1;
    QPointer<EmojiRecents> _recents;
    QList<Item> _items;
};
