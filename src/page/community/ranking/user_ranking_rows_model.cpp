/*
 * Serves loaded leaderboard entries to a list view, one role per value. The rows arrive through
 * replace(), which also sets the numbering offset, the viewer and the podium flag, or through
 * append(), which keeps those three as the last replace() left them. data() combines them with the
 * entry when a role is read.
 */
#include "page/community/ranking/user_ranking_rows_model.h"

#include "core/rank_localization.h"

using namespace Qt::StringLiterals;

int UserRankingRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_entries.size());
}

QString UserRankingRowsModel::displayNameOf(const ReelmondeUser &member)
{
    const QString display = member.displayName.trimmed();
    return display.isEmpty() ? member.username : display;
}

QVariant UserRankingRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LeaderboardEntry &entry = _entries.at(index.row());
    // An id below 1 stands for no known viewer, so the default 0 never marks an entry whose own id
    // is 0.
    const bool viewer = _viewerId >= 1 && entry.user.id == _viewerId;
    switch (role) {
    case EntryIndexRole:
        // With three rows taken by the podium, firstIndex is 3 and the model's row 2 reports 5.
        return _firstIndex + index.row();
    case RankRole:
        return entry.rank;
    case RankTextRole:
        return QString(u"#"_s + QString::number(entry.rank));
    case ValueTextRole:
        return QString::number(entry.value);
    case DisplayNameRole:
        return displayNameOf(entry.user);
    case AvatarUrlRole:
        return entry.user.avatarUrl;
    case RankNameRole:
        return entry.user.rankSlug.isEmpty() ? QString() : localizeReelmondeRankSlug(entry.user.rankSlug);
    case IsViewerRole:
        return viewer;
    case AccentRankRole:
        // Ranks 1 to 3 are accented here only while no podium is shown; the viewer's row is
        // accented either way.
        return viewer || (!_podiumShown && entry.rank >= 1 && entry.rank <= 3);
    default:
        return {};
    }
}

QHash<int, QByteArray> UserRankingRowsModel::roleNames() const
{
    return {{EntryIndexRole, "entryIndex"},   {RankRole, "rank"},
            {RankTextRole, "rankText"},       {ValueTextRole, "valueText"},
            {DisplayNameRole, "displayName"}, {AvatarUrlRole, "avatarUrl"},
            {RankNameRole, "rankName"},       {IsViewerRole, "isViewer"},
            {AccentRankRole, "accentRank"}};
}

void UserRankingRowsModel::replace(const QList<LeaderboardEntry> &entries, int firstIndex, int viewerId,
                                   bool podiumShown)
{
    beginResetModel();
    _entries = entries;
    _firstIndex = firstIndex;
    _viewerId = viewerId;
    _podiumShown = podiumShown;
    endResetModel();
}

void UserRankingRowsModel::append(const QList<LeaderboardEntry> &entries)
{
    // An empty batch would give beginInsertRows() a last row before its first.
    if (entries.isEmpty())
        return;
    const int first = int(_entries.size());
    // The last row is inclusive: 50 entries after 47 existing ones are announced as rows 47 to 96.
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    _entries.append(entries);
    endInsertRows();
}
