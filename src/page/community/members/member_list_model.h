#pragma once

#include "model/member/reelmonde_user.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The members of the directory in display order. A further page is appended as inserted rows, so a view
/// keeps its position; only a first page resets the model. Names are plain text.
class MemberListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the members directory's controller")

public:
    enum Role {
        /// The row's place in the list.
        MemberIndexRole = Qt::UserRole + 1,
        /// The ReelmondeUser record.
        MemberRole,
        UsernameRole,
        /// The display name when not empty, else the user name.
        NameRole,
        AvatarUrlRole,
        OnlineRole,
        /// The flag emoji of the member's country; empty when the country list does not know it.
        FlagRole,
        /// The trimmed, lower-cased rank slug when it is one of the six ladder slugs, else empty.
        RankSlugRole,
        /// "<common> in common (<affinity>%)"; empty without an affinity.
        SoulmateLineRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void replace(const QList<ReelmondeUser> &members);
    /// Answers how many rows were added.
    int append(const QList<ReelmondeUser> &members);

    const QList<ReelmondeUser> &members() const { return _members; }
    int size() const { return int(_members.size()); }
    bool isEmpty() const { return _members.isEmpty(); }

    /// The display name when not empty, else the user name.
    static QString nameOf(const ReelmondeUser &member);
    /// The flag of the member's country (looked up as a code, then as a name); empty when unknown.
    static QString flagOf(const ReelmondeUser &member);
    /// The member's rank slug when it is one of the six, trimmed and lower-cased; else empty.
    static QString rankSlugOf(const ReelmondeUser &member);

private:
    QList<ReelmondeUser> _members;
};
