#pragma once

#include "model/social/conversation.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The member's conversations in the site's order, pages appended, with what each tile shows worked out
/// here: the unread mark, the last message's text or its deletion, the read mark of an own message and its
/// time.
class ConversationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the conversations page's controller")

public:
    enum Role {
        OtherUserIdRole = Qt::UserRole + 1,
        UsernameRole,
        AvatarUrlRole,
        UnreadRole,
        ContentRole,
        DeletedRole,
        ReadMarkShownRole,
        ReadRole,
        TimeTextRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The member whose last messages get a read mark.
    void setOwnId(int id) { _ownId = id; }

    void clear();
    void append(const QList<Conversation> &page);

    int size() const { return int(_items.size()); }
    bool isEmpty() const { return _items.isEmpty(); }
    const Conversation &at(int row) const { return _items.at(row); }

private:
    QList<Conversation> _items;
    int _ownId = 0;
};
