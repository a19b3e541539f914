#pragma once

#include "model/social/leaderboard_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The leaderboard's rows below its podium. Texts are plain text (names come from the site).
class UserRankingRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the leaderboard's state")

public:
    enum Role {
        /// The row's place among all loaded rows, podium included.
        EntryIndexRole = Qt::UserRole + 1,
        RankRole,
        /// "#" + the position.
        RankTextRole,
        /// Plain integer, without grouping.
        ValueTextRole,
        /// The trimmed display name, else the user name.
        DisplayNameRole,
        AvatarUrlRole,
        /// The localized rank name; empty when the member has no rank slug.
        RankNameRole,
        /// The viewer's own row (outlined).
        IsViewerRole,
        /// The position text takes the accent colour.
        AccentRankRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Rows `entries` whose first is loaded row `firstIndex`; the viewer is member `viewerId`.
    void replace(const QList<LeaderboardEntry> &entries, int firstIndex, int viewerId, bool podiumShown);
    void append(const QList<LeaderboardEntry> &entries);

    /// The trimmed display name, else the user name.
    static QString displayNameOf(const ReelmondeUser &member);

private:
    QList<LeaderboardEntry> _entries;
    int _firstIndex = 0;
    int _viewerId = 0;
    bool _podiumShown = false;
};
