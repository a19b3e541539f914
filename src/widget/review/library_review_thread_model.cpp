/*
 * Keeps a review thread as a two-level tree and turns each new version of it into row signals. The
 * viewer's groups and the other members' groups are stored as given and flattened into _roots,
 * which the index and data methods read. Every change to the groups goes through update, which
 * compares the new roots with the shown ones and then either changes rows in place or resets the
 * model. Reply pages are fetched by a coroutine that notes _generation before it waits and drops
 * its answer if clear has raised the number since.
 */
#include "widget/review/library_review_thread_model.h"

#include "api/reelmonde_api.h"
#include "widget/review/library_review_thread_edits.h"
#include "widget/review/library_reviews_section.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A child row's internal id is its root's row plus one; a root's is 0.
constexpr quintptr rootMark = 0;

QList<int> replyIds(const LibraryReviewEntry &entry)
{
    QList<int> ids;
    ids.reserve(entry.replies.size());
    for (const LibraryReviewEntry &reply : entry.replies)
        ids.append(reply.id);
    return ids;
}

} // namespace

LibraryReviewThreadModel::LibraryReviewThreadModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void LibraryReviewThreadModel::setLibraryEntryId(int id)
{
    if (_libraryEntryId == id)
        return;
    _libraryEntryId = id;
    clear();
}

QModelIndex LibraryReviewThreadModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < _roots.size() ? createIndex(row, 0, rootMark) : QModelIndex();
    // A parent that is itself a reply has no rows, so the tree ends at the second level.
    if (parent.internalId() != rootMark || parent.row() >= _roots.size())
        return {};
    if (row >= _roots.at(parent.row()).entry.replies.size())
        return {};
    // Under the root in row 2 a reply gets internal id 3, and parent takes the one off again; the
    // offset keeps row 0 apart from rootMark.
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex LibraryReviewThreadModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == rootMark)
        return {};
    return createIndex(int(child.internalId() - 1), 0, rootMark);
}

int LibraryReviewThreadModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(_roots.size());
    if (parent.column() != 0 || parent.internalId() != rootMark || parent.row() >= _roots.size())
        return 0;
    return int(_roots.at(parent.row()).entry.replies.size());
}

int LibraryReviewThreadModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant LibraryReviewThreadModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const bool isRoot = index.internalId() == rootMark;
    const Root &root = _roots.at(isRoot ? index.row() : int(index.internalId() - 1));
    const LibraryReviewEntry &entry = isRoot ? root.entry : root.entry.replies.at(index.row());
    switch (role) {
    case EntryRole:
        return QVariant::fromValue(entry);
    case ReviewIdRole:
    case Qt::DisplayRole:
        return entry.id;
    case MineRole:
        // A reply reports the flag of its root, whoever wrote the reply.
        return root.mine;
    case LoadingRepliesRole:
        return isRoot && _loadingRepliesIds.contains(entry.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryReviewThreadModel::roleNames() const
{
    return {
        {EntryRole, "entry"}, {ReviewIdRole, "reviewId"}, {MineRole, "mine"}, {LoadingRepliesRole, "loadingReplies"}};
}

bool LibraryReviewThreadModel::canFetchMore(const QModelIndex &parent) const
{
    if (!parent.isValid() || parent.internalId() != rootMark || parent.row() >= _roots.size())
        return false;
    const LibraryReviewEntry &root = _roots.at(parent.row()).entry;
    return root.repliesHasMore && !_loadingRepliesIds.contains(root.id);
}

void LibraryReviewThreadModel::fetchMore(const QModelIndex &parent)
{
    // The task runs on without being waited for. It marks the root as loading before it first
    // suspends, so a second call from the view ends at canFetchMore.
    if (canFetchMore(parent))
        QCoro::connect(fetchMoreReplies(_roots.at(parent.row()).entry.id), this, [] {});
}

void LibraryReviewThreadModel::setMyGroups(const QList<LibraryReviewGroup> &groups)
{
    update(groups, _groups);
}

void LibraryReviewThreadModel::setGroups(const QList<LibraryReviewGroup> &groups)
{
    update(_myGroups, groups);
}

void LibraryReviewThreadModel::setThread(const QList<LibraryReviewGroup> &mine, const QList<LibraryReviewGroup> &others)
{
    update(mine, others);
}

void LibraryReviewThreadModel::clear()
{
    ++_generation;
    // Fetches dropped by the new generation return without removing their marks, so the marks have
    // to go here.
    if (!_loadingRepliesIds.isEmpty()) {
        _loadingRepliesIds.clear();
        Q_EMIT loadingRepliesChanged();
    }
    update({}, {});
}

QList<LibraryReviewThreadModel::Root> LibraryReviewThreadModel::rootsOf(const QList<LibraryReviewGroup> &mine,
                                                                        const QList<LibraryReviewGroup> &others)
{
    QList<Root> roots;
    // The order of the two lists sets the row order, and the list's address tells which roots are
    // the viewer's. Two reviews of the viewer and three of others give rows 0 to 4, with mine set
    // on 0 and 1.
    for (const QList<LibraryReviewGroup> *list : {&mine, &others}) {
        for (const LibraryReviewGroup &group : *list) {
            for (const LibraryReviewEntry &entry : group.entries)
                roots.append({entry, list == &mine});
        }
    }
    return roots;
}

void LibraryReviewThreadModel::update(const QList<LibraryReviewGroup> &mine, const QList<LibraryReviewGroup> &others)
{
    // Both flags must be taken before the members are assigned, since afterwards the lists compare
    // equal and no signal would follow.
    const bool mineChanged = mine != _myGroups;
    const bool othersChanged = others != _groups;
    if (!mineChanged && !othersChanged)
        return;
    const QList<Root> next = rootsOf(mine, others);
    // Only ids, order and the mine flag count here: a changed vote count keeps the rows, while a
    // root that is added, removed or moved leads to a reset.
    const bool sameRoots
        = std::equal(next.cbegin(), next.cend(), _roots.cbegin(), _roots.cend(),
                     [](const Root &a, const Root &b) { return a.entry.id == b.entry.id && a.mine == b.mine; });
    _myGroups = mine;
    _groups = others;
    if (sameRoots) {
        for (int row = 0; row < next.size(); ++row)
            updateRoot(row, next.at(row).entry);
    } else {
        // Child indexes carry their root's row in the internal id, so inserting or removing a root
        // would leave kept indexes of later roots' replies pointing at the wrong parent. A reset
        // discards them.
        beginResetModel();
        _roots = next;
        endResetModel();
    }
    if (mineChanged)
        Q_EMIT myGroupsChanged();
    if (othersChanged)
        Q_EMIT groupsChanged();
}

// Brings one root row to its new content. Reply rows are inserted or replaced only if the sequence
// of reply ids changed; otherwise the content is swapped and dataChanged tells the views.
void LibraryReviewThreadModel::updateRoot(int row, const LibraryReviewEntry &entry)
{
    Root &root = _roots[row];
    if (root.entry == entry)
        return;
    const QModelIndex parent = index(row, 0);
    const QList<int> before = replyIds(root.entry);
    const QList<int> after = replyIds(entry);
    if (before != after) {
        // With replies 4, 5 loaded and 4, 5, 6, 7 new, the old ids are a prefix and only rows 2 to
        // 3 are inserted, so the earlier reply rows stay.
        if (after.size() > before.size() && std::equal(before.cbegin(), before.cend(), after.cbegin())) {
            // A further page: its replies come after the loaded ones.
            beginInsertRows(parent, int(before.size()), int(after.size()) - 1);
            root.entry = entry;
            endInsertRows();
        } else {
            // Any other difference takes out all reply rows and puts the new ones in: 4, 5, 6
            // becoming 4, 6 removes rows 0 to 2 and inserts 0 to 1. The checks for empty lists
            // avoid the invalid range 0 to -1.
            if (!before.isEmpty()) {
                beginRemoveRows(parent, 0, int(before.size()) - 1);
                root.entry.replies.clear();
                endRemoveRows();
            }
            if (!after.isEmpty()) {
                beginInsertRows(parent, 0, int(after.size()) - 1);
                root.entry = entry;
                endInsertRows();
            }
        }
    }
    // Still needed when the reply ids are equal or the last replies went, since no insertion has
    // stored the new entry then.
    root.entry = entry;
    Q_EMIT dataChanged(parent, parent);
    if (!entry.replies.isEmpty())
        Q_EMIT dataChanged(index(0, 0, parent), index(int(entry.replies.size()) - 1, 0, parent));
}

QModelIndex LibraryReviewThreadModel::rootIndex(int rootId) const
{
    for (int row = 0; row < _roots.size(); ++row) {
        if (_roots.at(row).entry.id == rootId)
            return index(row, 0);
    }
    return {};
}

std::optional<LibraryReviewEntry> LibraryReviewThreadModel::findEntry(int id) const
{
    if (std::optional<LibraryReviewEntry> mine = LibraryReviewThreadEdits::findEntry(_myGroups, id))
        return mine;
    return LibraryReviewThreadEdits::findEntry(_groups, id);
}

std::optional<LibraryReviewEntry> LibraryReviewThreadModel::rootHolding(int reviewId) const
{
    for (const Root &root : _roots) {
        if (LibraryReviewThreadEdits::entryTreeContains(root.entry, reviewId))
            return root.entry;
    }
    return std::nullopt;
}

std::optional<int> LibraryReviewThreadModel::firstRootWithMoreReplies() const
{
    for (const Root &root : _roots) {
        if (root.entry.repliesHasMore)
            return root.entry.id;
    }
    return std::nullopt;
}

void LibraryReviewThreadModel::replaceEntry(int id, const Transform &transform)
{
    update(LibraryReviewThreadEdits::replaceEntryInGroups(_myGroups, id, transform),
           LibraryReviewThreadEdits::replaceEntryInGroups(_groups, id, transform));
}

void LibraryReviewThreadModel::applyVote(int reviewId, int likes, int dislikes, int score, std::optional<int> myVote)
{
    update(LibraryReviewThreadEdits::applyVoteToGroups(_myGroups, reviewId, likes, dislikes, score, myVote),
           LibraryReviewThreadEdits::applyVoteToGroups(_groups, reviewId, likes, dislikes, score, myVote));
}

void LibraryReviewThreadModel::removeEntries(const QSet<int> &ids)
{
    update(LibraryReviewThreadEdits::removeEntriesInGroups(_myGroups, ids),
           LibraryReviewThreadEdits::removeEntriesInGroups(_groups, ids));
}

void LibraryReviewThreadModel::addMyRootEntry(const LibraryReviewEntry &entry)
{
    setMyGroups(upsertMyRootEntry(_myGroups, entry));
}

QVariantList LibraryReviewThreadModel::loadingRepliesIdsValue() const
{
    QVariantList ids;
    for (const int id : _loadingRepliesIds)
        ids.append(id);
    return ids;
}

void LibraryReviewThreadModel::setLoadingReplies(int rootId, bool on)
{
    if (_loadingRepliesIds.contains(rootId) == on)
        return;
    if (on)
        _loadingRepliesIds.insert(rootId);
    else
        _loadingRepliesIds.remove(rootId);
    if (const QModelIndex root = rootIndex(rootId); root.isValid())
        Q_EMIT dataChanged(root, root, {LoadingRepliesRole});
    Q_EMIT loadingRepliesChanged();
}

QCoro::Task<> LibraryReviewThreadModel::fetchMoreReplies(int rootId)
{
    // Becomes null if the model is destroyed during the wait, and must be tested before any member
    // is read.
    QPointer<LibraryReviewThreadModel> self(this);
    const std::optional<LibraryReviewEntry> root = findEntry(rootId);
    if (!root || _loadingRepliesIds.contains(rootId) || !root->repliesHasMore)
        co_return;
    const int generation = _generation;
    const int page = root->repliesPage + 1;
    setLoadingReplies(rootId, true);
    QCoro::Task<QVariantMap> request = ReelmondeApi::getLibraryReviewReplies(
        _libraryEntryId, rootId, page, LibraryReviewThreadEdits::repliesPageSize(*root));
    const QVariantMap answer = co_await std::move(request);
    // Leaves the loading mark alone: clear has emptied the set already, and a mark for this id
    // could belong to a newer fetch.
    if (!self || generation != _generation)
        co_return;
    if (answer.value(u"success"_s).toBool()) {
        // Applies the page to the entry as it stands now, since a vote or a new reply may have
        // changed it after the copy above was taken.
        replaceEntry(rootId, [&answer, page](const LibraryReviewEntry &current) {
            return LibraryReviewThreadEdits::appendRepliesPage(current, answer, page);
        });
        // Comes after the rows are in, so canFetchMore refuses while views react to the insertion.
        setLoadingReplies(rootId, false);
        co_return;
    }
    // repliesPage has not moved, so another try asks for the same page.
    setLoadingReplies(rootId, false);
    Q_EMIT snackBarRequested(libraryReviewErrorText(answer.value(u"errorMessage"_s).toString()), -1);
}

QList<LibraryReviewGroup> LibraryReviewThreadModel::upsertMyRootEntry(const QList<LibraryReviewGroup> &groups,
                                                                      const LibraryReviewEntry &entry)
{
    QList<LibraryReviewGroup> result = groups;
    const auto own = std::find_if(result.begin(), result.end(),
                                  [&entry](const LibraryReviewGroup &group) { return group.user.id == entry.userId; });
    // With no group of this author yet, the user's data is taken from the entry itself.
    if (own == result.end()) {
        LibraryReviewGroup group;
        group.user.id = entry.userId;
        group.user.name = entry.authorName;
        group.user.avatarUrl = entry.avatarUrl;
        group.user.isAdmin = entry.isAdmin;
        group.entries = {entry};
        result.append(group);
        return result;
    }
    QList<LibraryReviewEntry> entries = own->entries;
    const auto same = std::find_if(entries.begin(), entries.end(),
                                   [&entry](const LibraryReviewEntry &candidate) { return candidate.id == entry.id; });
    // A new id 9 turns 8, 5 into 9, 8, 5, while an entry with id 5 replaces the old one where it
    // stands.
    if (same != entries.end())
        *same = entry;
    else
        entries.prepend(entry);
    QList<LibraryReviewEntry> unique;
    QList<int> seen;
    // Keeps the first entry of each id. The search above also finds the first, so the new version
    // outlasts an older duplicate further down.
    for (const LibraryReviewEntry &candidate : std::as_const(entries)) {
        if (seen.contains(candidate.id))
            continue;
        seen.append(candidate.id);
        unique.append(candidate);
    }
    *own = own->copyWith(unique);
    return result;
}
