#pragma once

#include "page/inbox/chat/emoji_recents.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The emoji of one tab of the emoji panel: one group of the emoji table, fixed, or the recently used
/// ones, which follow their list row by row (inserted, moved to the front, dropped at the end) and are
/// never reset, so a grid showing them keeps its cells.
class EmojiGroupModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by EmojiPanelModel")

public:
    enum Role { EmojiRole = Qt::UserRole + 1, NameRole };

    /// The table's group `group` (an index into emojiGroupNames).
    explicit EmojiGroupModel(int group, QObject *parent = nullptr);
    /// The recently used emoji of `recents` (none while it is null).
    explicit EmojiGroupModel(EmojiRecents *recents, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The English name of `emoji`; empty when the table does not hold it.
    static QString nameOf(const QString &emoji);

private:
    void followRecents();

    QPointer<EmojiRecents> _recents;
    QStringList _emoji;
    QStringList _names;
};
