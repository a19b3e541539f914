#pragma once

#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

/// The reviews of one entry's thread as a tree: the root reviews as rows, the viewer's first and then the
/// shown page of the other members', each with its loaded replies as child rows. A root of which the site
/// holds more replies can fetch more: its next page of replies is appended under it. Beside the rows it
/// keeps the thread's groups by author, which the group cards show; every change replaces them whole and
/// tells which rows moved.
class LibraryReviewThreadModel : public QAbstractItemModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The thread model is given by the review thread's controller.")

    /// Roots whose next reply page is being fetched.
    Q_PROPERTY(QVariantList loadingRepliesIds READ loadingRepliesIdsValue NOTIFY loadingRepliesChanged FINAL)

public:
    enum Role {
        /// The review (`LibraryReviewEntry`).
        EntryRole = Qt::UserRole + 1,
        ReviewIdRole,
        /// The root stands in the viewer's groups.
        MineRole,
        /// The root's next reply page is being fetched.
        LoadingRepliesRole,
    };
    using Transform = std::function<LibraryReviewEntry(const LibraryReviewEntry &)>;

    explicit LibraryReviewThreadModel(QObject *parent = nullptr);

    /// The catalogue entry whose replies are fetched. Setting it, like `clear`, drops the answers under way.
    void setLibraryEntryId(int id);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// A root can fetch more while the site holds replies of it that are not loaded and none are on their way.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    const QList<LibraryReviewGroup> &myGroups() const { return _myGroups; }
    const QList<LibraryReviewGroup> &groups() const { return _groups; }
    void setMyGroups(const QList<LibraryReviewGroup> &groups);
    void setGroups(const QList<LibraryReviewGroup> &groups);
    /// Both lists in one change (a full load).
    void setThread(const QList<LibraryReviewGroup> &mine, const QList<LibraryReviewGroup> &others);
    /// No reviews, nothing on its way.
    void clear();

    /// The row of a root review, or an invalid index.
    QModelIndex rootIndex(int rootId) const;
    /// The review with `id` at any depth, the viewer's groups first.
    std::optional<LibraryReviewEntry> findEntry(int id) const;
    /// The first root, the viewer's first, that is the review or holds it among its replies.
    std::optional<LibraryReviewEntry> rootHolding(int reviewId) const;
    /// The first root, in row order, that can fetch more replies.
    std::optional<int> firstRootWithMoreReplies() const;
    /// Replaces the review wherever it stands in both lists, in one change.
    void replaceEntry(int id, const Transform &transform);
    /// A successful vote's counts on the review wherever it stands.
    void applyVote(int reviewId, int likes, int dislikes, int score, std::optional<int> myVote);
    /// Removes the deleted roots and replies.
    void removeEntries(const QSet<int> &ids);
    /// Puts the viewer's new root review into the viewer's groups (see `upsertMyRootEntry`).
    void addMyRootEntry(const LibraryReviewEntry &entry);

    /// Fetches and appends the root's next page of replies; ignored while one is fetched or none is left.
    QCoro::Task<> fetchMoreReplies(int rootId);
    const QSet<int> &loadingRepliesIds() const { return _loadingRepliesIds; }
    QVariantList loadingRepliesIdsValue() const;

    /// The groups with the viewer's new root review: in place of a review with its id, else at the front of
    /// its author's group, else in a new group at the end. The input is not changed.
    static QList<LibraryReviewGroup> upsertMyRootEntry(const QList<LibraryReviewGroup> &groups,
                                                       const LibraryReviewEntry &entry);

Q_SIGNALS:
    void myGroupsChanged();
    void groupsChanged();
    void loadingRepliesChanged();
    /// A message for the snack bar (type -1: error).
    void snackBarRequested(const QString &message, int type);

private:
    struct Root
    {
        LibraryReviewEntry entry;
        bool mine = false;
    };

    /// Takes both lists and tells the views: the same roots in the same order change in place (their
    /// replies appended, or replaced), anything else resets.
    void update(const QList<LibraryReviewGroup> &mine, const QList<LibraryReviewGroup> &others);
    void updateRoot(int row, const LibraryReviewEntry &entry);
    void setLoadingReplies(int rootId, bool on);
    static QList<Root> rootsOf(const QList<LibraryReviewGroup> &mine, const QList<LibraryReviewGroup> &others);

    int _libraryEntryId = 0;
    QList<LibraryReviewGroup> _myGroups;
    QList<LibraryReviewGroup> _groups;
    QList<Root> _roots;
    QSet<int> _loadingRepliesIds;
    /// Raised by a new entry or a clear: a late reply page changes nothing.
    int _generation = 0;
};
