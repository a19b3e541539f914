#pragma once

#include "model/review/library_review_entry.h"
#include "model/review/library_review_group.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>

/// The changes a review thread makes to its groups without a reload. Each returns new values and leaves
/// its input unchanged; reviews are replaced whole, at any depth of replies.
class LibraryReviewThreadEdits
{
public:
    using Transform = std::function<LibraryReviewEntry(const LibraryReviewEntry &)>;

    /// The groups with every review whose id is `id`, also among replies, replaced by `transform` of it.
    static QList<LibraryReviewGroup> replaceEntryInGroups(const QList<LibraryReviewGroup> &groups, int id,
                                                          const Transform &transform);
    static QList<LibraryReviewEntry> replaceEntryInEntries(const QList<LibraryReviewEntry> &entries, int id,
                                                           const Transform &transform);
    /// The first review with `id` in the groups, at any depth.
    static std::optional<LibraryReviewEntry> findEntry(const QList<LibraryReviewGroup> &groups, int id);

    /// The page size a root's replies are paged by: its own, 5 when the site gave none.
    static int repliesPageSize(const LibraryReviewEntry &root);

    /// The root with the viewer's published reply in front, cut to one page, and its counts one higher.
    /// A reply already there leaves the root unchanged.
    static LibraryReviewEntry insertReplyIntoEntry(const LibraryReviewEntry &root, const LibraryReviewEntry &reply);

    /// The root with a further page of replies appended in the site's order (a reply already loaded is not
    /// appended twice) and the paging the answer reports; an absent count keeps its value.
    static LibraryReviewEntry appendRepliesPage(const LibraryReviewEntry &root, const QVariantMap &answer,
                                                int requestedPage);

    /// The groups with a successful vote's counts on the review; a vote of none or 0 clears the viewer's.
    static QList<LibraryReviewGroup> applyVoteToGroups(const QList<LibraryReviewGroup> &groups, int id, int likes,
                                                       int dislikes, int score, std::optional<int> myVote);

    /// The review after an edit: what the site's answer `edited` says of it, with its own id, parent,
    /// replies, paging and language. Its typed text is the answer's, else `sentText`, so that the next
    /// edit starts from what the member wrote.
    static LibraryReviewEntry applyEdit(const LibraryReviewEntry &old, const LibraryReviewEntry &edited,
                                        const QString &sentText);

    /// The groups without the deleted reviews: roots and direct replies with an id in `ids` go, the roots
    /// that lost replies recount their paging, and groups left empty go.
    static QList<LibraryReviewGroup> removeEntriesInGroups(const QList<LibraryReviewGroup> &groups,
                                                           const QSet<int> &ids);
    static QList<LibraryReviewEntry> removeEntriesInEntries(const QList<LibraryReviewEntry> &entries,
                                                            const QSet<int> &ids);
    /// How many root reviews (not replies) of the groups have an id in `ids`.
    static int countRoots(const QList<LibraryReviewGroup> &groups, const QSet<int> &ids);

    /// Whether the review or a reply of it, at any depth, has `id`.
    static bool entryTreeContains(const LibraryReviewEntry &entry, int id);
};
