#pragma once

#include "model/library/user_list.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The cards of a member's lists panel, in display order: each list's look (icon, colour, tooltip), its
/// labels and whether the owner may edit it here.
class UserListRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The lists panel's state owns its rows")

public:
    enum Role {
        ListIdRole = Qt::UserRole + 1,
        ListKeyRole,
        NameRole,
        DescriptionRole,
        CountTextRole,
        IsSystemRole,
        IsPublicRole,
        IconNameRole,
        IconColorRole,
        IconTooltipRole,
        ThreeLineRole,
        EditableRole,
    };

    /// Descriptions longer than this give the card three lines.
    static constexpr int threeLineDescriptionLength = 48;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// `own`: the panel shows the viewer's own lists, so custom ones can be edited.
    void setLists(QList<UserList> lists, bool own);
    /// Takes the list out at once, so a deleted list never shows again whatever its reload brings.
    void removeList(int id);
    const QList<UserList> &lists() const { return _lists; }
    const UserList *listAt(int row) const;
    /// The lists that are not system lists.
    int customCount() const;

private:
    QList<UserList> _lists;
    bool _own = false;
};

/// The lists in display order: "watched", "likes", "favorites" and "watchlist" first in that order, then
/// every other list oldest first (a list without a creation time counts as made at the epoch).
QList<UserList> userListsInDisplayOrder(QList<UserList> lists);
