#pragma once

#include "model/social/private_message.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <deque>

/// The messages of one conversation, newest first (row 0 is the newest), for a list drawn bottom to top.
/// Every merge goes by message id through an index, so no merge scans the history and nothing is held
/// twice; a received copy never replaces a held one whose last change is later.
class ChatMessageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat page's controller")

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        TextRole,
        OwnRole,
        DeletedRole,
        EditedRole,
        ReadRole,
        TimeTextRole,
        MenuEnabledRole,
        EmojiOnlyRole,
    };
    Q_ENUM(Role)

    /// Where a received message that is not held yet may go.
    enum class Placement {
        /// Newer than the newest held one or inside the held range; older ones wait for their page.
        NewerOnly,
        /// Anywhere by id, older than the oldest held one included (an older page, or the whole history held).
        Anywhere,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The member whose messages count as own.
    void setOwnId(int id);
    int ownId() const { return _ownId; }

    /// Merges received messages by id; answers how many rows were added.
    int merge(const QList<PrivateMessage> &received, Placement placement);
    /// Sets the read flag of the held messages with these ids; answers how many changed.
    int markRead(const QList<int> &ids);

    bool isEmpty() const { return _items.empty(); }
    int size() const { return int(_items.size()); }
    /// The held message of `id`, or null.
    const PrivateMessage *find(int id) const;
    /// Row 0 is the newest.
    const PrivateMessage &at(int row) const { return _items.at(_items.size() - 1 - size_t(row)); }
    /// Id of the oldest held message; 0 when none is held.
    int oldestId() const { return _items.empty() ? 0 : _items.front().id; }
    /// Ids of the own messages not read yet.
    QList<int> ownUnreadIds() const;
    bool isOwn(const PrivateMessage &message) const { return _ownId > 0 && message.senderId == _ownId; }
    /// The text is one to three emoji and nothing else but blanks: the bubble shows them large.
    static bool isEmojiOnly(const QString &text);

private:
    /// Internal positions run oldest first, so new messages are appended without moving the index or
    /// the held messages.
    int rowOf(qsizetype position) const { return int(qsizetype(_items.size()) - 1 - position); }
    void reindexFrom(qsizetype position);
    void insertAt(qsizetype position, const QList<PrivateMessage> &ascending);
    /// Replaces the held copy of `message.id` unless it changed later than the received one.
    void replaceHeld(qsizetype position, const PrivateMessage &message);

    std::deque<PrivateMessage> _items;
    QHash<int, qsizetype> _positionOfId;
    int _ownId = 0;
};
