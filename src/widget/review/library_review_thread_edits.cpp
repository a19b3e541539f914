/*
 * Computes the new state of a review thread after a vote, edit, reply or deletion, working on
 * copies of the groups and their nested replies. Votes run through the recursive replacement,
 * which rebuilds the lists around the matching review. Inserting and removing replies derive the
 * paging from the new total and the root's page size, whereas appending a page takes the paging
 * from the site's answer. No state is kept between calls, so the caller must store each result.
 */
#include "widget/review/library_review_thread_edits.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rounds up: 11 replies by 5 give 15 / 5 = 3 pages, 10 give 14 / 5 = 2. A total of 0 gives 0,
// which is why callers raise the result to at least 1. `size` must be above 0.
int ceilDiv(int total, int size)
{
    return (total + size - 1) / size;
}

} // namespace

// Keeps the number and order of the groups; an id found nowhere gives groups with the same
// reviews.
QList<LibraryReviewGroup> LibraryReviewThreadEdits::replaceEntryInGroups(const QList<LibraryReviewGroup> &groups,
                                                                         int id, const Transform &transform)
{
    QList<LibraryReviewGroup> result;
    result.reserve(groups.size());
    for (const LibraryReviewGroup &group : groups)
        result.append(group.copyWith(replaceEntryInEntries(group.entries, id, transform)));
    return result;
}

QList<LibraryReviewEntry> LibraryReviewThreadEdits::replaceEntryInEntries(const QList<LibraryReviewEntry> &entries,
                                                                          int id, const Transform &transform)
{
    QList<LibraryReviewEntry> result;
    result.reserve(entries.size());
    for (const LibraryReviewEntry &entry : entries) {
        // A match is not searched further: its replies are whatever `transform` returns.
        if (entry.id == id) {
            result.append(transform(entry));
        } else if (entry.replies.isEmpty()) {
            result.append(entry);
        } else {
            // The parent is copied with only its reply list exchanged, so its own fields and
            // paging stay as they were.
            LibraryReviewEntry copy = entry;
            copy.replies = replaceEntryInEntries(entry.replies, id, transform);
            result.append(copy);
        }
    }
    return result;
}

std::optional<LibraryReviewEntry> LibraryReviewThreadEdits::findEntry(const QList<LibraryReviewGroup> &groups, int id)
{
    // A std::function, because the lambda must be able to name itself to descend into replies. The
    // search goes depth first: a review, then its replies, then the next review. The result is a
    // copy, so changing it does not touch the groups.
    const std::function<std::optional<LibraryReviewEntry>(const QList<LibraryReviewEntry> &)> search
        = [&search, id](const QList<LibraryReviewEntry> &entries) -> std::optional<LibraryReviewEntry> {
        for (const LibraryReviewEntry &entry : entries) {
            if (entry.id == id)
                return entry;
            if (std::optional<LibraryReviewEntry> found = search(entry.replies))
                return found;
        }
        return std::nullopt;
    };
    for (const LibraryReviewGroup &group : groups) {
        if (std::optional<LibraryReviewEntry> found = search(group.entries))
            return found;
    }
    return std::nullopt;
}

int LibraryReviewThreadEdits::repliesPageSize(const LibraryReviewEntry &root)
{
    // Zero or a negative size also falls back to 5, which keeps the divisor of the page count
    // above 0.
    return root.repliesPerPage > 0 ? root.repliesPerPage : 5;
}

LibraryReviewEntry LibraryReviewThreadEdits::insertReplyIntoEntry(const LibraryReviewEntry &root,
                                                                  const LibraryReviewEntry &reply)
{
    const bool present = std::any_of(root.replies.cbegin(), root.replies.cend(),
                                     [&reply](const LibraryReviewEntry &loaded) { return loaded.id == reply.id; });
    // Returning before the counts are touched keeps a reply delivered twice from being counted
    // twice.
    if (present)
        return root;
    const int size = repliesPageSize(root);
    LibraryReviewEntry result = root;
    result.replies = QList<LibraryReviewEntry> {reply} + root.replies;
    // The minimum keeps `resize` from padding a short list with blank reviews: 2 replies with a
    // size of 5 stay 2.
    result.replies.resize(std::min<qsizetype>(result.replies.size(), size));
    // Example with size 5, page 1 and 5 of 12 replies loaded: the new one goes in front, the last
    // drops out of the list, the total becomes 13, the pages 3, and more remain since 1 < 3.
    result.repliesTotal = root.repliesTotal + 1;
    result.repliesTotalPages = std::max(1, ceilDiv(result.repliesTotal, size));
    result.repliesHasMore = root.repliesPage < result.repliesTotalPages;
    return result;
}

LibraryReviewEntry LibraryReviewThreadEdits::appendRepliesPage(const LibraryReviewEntry &root,
                                                               const QVariantMap &answer, int requestedPage)
{
    // Only an absent or null value takes the fallback; a reported 0 is kept.
    const auto intOr = [&answer](const QString &key, int fallback) {
        const QVariant value = answer.value(key);
        return value.isValid() && !value.isNull() ? value.toInt() : fallback;
    };
    LibraryReviewEntry result = root;
    const QVariantList replies = answer.value(u"replies"_s).toList();
    for (const QVariant &item : replies) {
        // The replies are expected as already parsed reviews inside the variants; an item of
        // another type is skipped.
        if (!item.canConvert<LibraryReviewEntry>())
            continue;
        const LibraryReviewEntry reply = item.value<LibraryReviewEntry>();
        // A reply published here since the last page, or a page that overlaps, is shown once.
        const bool present = std::any_of(result.replies.cbegin(), result.replies.cend(),
                                         [&reply](const LibraryReviewEntry &loaded) { return loaded.id == reply.id; });
        if (!present)
            result.replies.append(reply);
    }
    // The total is the site's figure, not the number of replies held here, so skipped repeats do
    // not change it.
    result.repliesTotal = intOr(u"total"_s, root.repliesTotal);
    result.repliesPage = intOr(u"page"_s, requestedPage);
    result.repliesPerPage = intOr(u"per_page"_s, root.repliesPerPage);
    result.repliesTotalPages = intOr(u"total_pages"_s, root.repliesTotalPages);
    // Unlike the counts this has no fallback: an answer without "has_more" ends the paging.
    result.repliesHasMore = answer.value(u"has_more"_s).toBool();
    return result;
}

QList<LibraryReviewGroup> LibraryReviewThreadEdits::applyVoteToGroups(const QList<LibraryReviewGroup> &groups, int id,
                                                                      int likes, int dislikes, int score,
                                                                      std::optional<int> myVote)
{
    return replaceEntryInGroups(groups, id, [=](const LibraryReviewEntry &entry) {
        LibraryReviewEntry::Changes changes;
        changes.likes = likes;
        changes.dislikes = dislikes;
        changes.score = score;
        // No vote and 0 both mean that the vote was withdrawn, which is passed on as an explicit
        // clearing and not as a value of 0.
        if (!myVote || *myVote == 0)
            changes.clearMyVote = true;
        else
            changes.myVote = *myVote;
        LibraryReviewEntry copy = entry.copyWith(changes);
        // A vote does not change the text: the next edit still starts from what the member typed.
        copy.contentRaw = entry.contentRaw;
        return copy;
    });
}

LibraryReviewEntry LibraryReviewThreadEdits::applyEdit(const LibraryReviewEntry &old, const LibraryReviewEntry &edited,
                                                       const QString &sentText)
{
    // Id, parent, replies and reply paging are left out of the changes, so the edit answer cannot
    // replace the loaded replies.
    LibraryReviewEntry::Changes changes;
    changes.isMine = edited.isMine;
    changes.canEdit = edited.canEdit;
    changes.canDelete = edited.canDelete;
    changes.userId = edited.userId;
    changes.authorName = edited.authorName;
    changes.avatarUrl = edited.avatarUrl;
    changes.isAdmin = edited.isAdmin;
    changes.contentHtml = edited.contentHtml;
    // An answer without a rating leaves this change unset; the viewer's vote below is treated the
    // same way.
    if (edited.rating)
        changes.rating = edited.rating;
    changes.kind = edited.kind;
    changes.dateGmt = edited.dateGmt;
    changes.likes = edited.likes;
    changes.dislikes = edited.dislikes;
    changes.score = edited.score;
    if (edited.myVote)
        changes.myVote = edited.myVote;
    LibraryReviewEntry copy = old.copyWith(changes);
    // Set on the copy directly, after the other changes. An empty typed text in the answer is
    // replaced by the one that was sent.
    copy.contentRaw = edited.contentRaw.isEmpty() ? sentText : edited.contentRaw;
    return copy;
}

QList<LibraryReviewGroup> LibraryReviewThreadEdits::removeEntriesInGroups(const QList<LibraryReviewGroup> &groups,
                                                                          const QSet<int> &ids)
{
    QList<LibraryReviewGroup> result;
    for (const LibraryReviewGroup &group : groups) {
        QList<LibraryReviewEntry> entries = removeEntriesInEntries(group.entries, ids);
        // A group whose last root was deleted would otherwise remain without reviews.
        if (!entries.isEmpty())
            result.append(group.copyWith(entries));
    }
    return result;
}

QList<LibraryReviewEntry> LibraryReviewThreadEdits::removeEntriesInEntries(const QList<LibraryReviewEntry> &entries,
                                                                           const QSet<int> &ids)
{
    QList<LibraryReviewEntry> result;
    for (const LibraryReviewEntry &entry : entries) {
        // A deleted root takes its loaded replies with it, whether or not their ids are listed.
        if (ids.contains(entry.id))
            continue;
        QList<LibraryReviewEntry> replies;
        for (const LibraryReviewEntry &reply : entry.replies) {
            if (!ids.contains(reply.id))
                replies.append(reply);
        }
        const int removed = int(entry.replies.size() - replies.size());
        // A root that lost nothing keeps the paging it had instead of having it recomputed.
        if (removed == 0) {
            result.append(entry);
            continue;
        }
        LibraryReviewEntry copy = entry;
        copy.replies = replies;
        // Only replies that were loaded can be counted as removed. With size 5 and page 1, losing
        // 2 of 12 leaves 10 on 2 pages, so more remain; the floor of 0 covers a total smaller than
        // the number removed.
        copy.repliesTotal = std::max(0, entry.repliesTotal - removed);
        // Paged as the further pages are asked, so a root that still has replies on the site keeps its button.
        const int size = repliesPageSize(entry);
        copy.repliesTotalPages = std::max(1, ceilDiv(copy.repliesTotal, size));
        copy.repliesHasMore = entry.repliesPage < copy.repliesTotalPages;
        result.append(copy);
    }
    return result;
}

int LibraryReviewThreadEdits::countRoots(const QList<LibraryReviewGroup> &groups, const QSet<int> &ids)
{
    int count = 0;
    for (const LibraryReviewGroup &group : groups) {
        // Counts occurrences, so a root listed in two groups counts twice; ids that match only a
        // reply add nothing.
        for (const LibraryReviewEntry &entry : group.entries)
            count += ids.contains(entry.id) ? 1 : 0;
    }
    return count;
}

bool LibraryReviewThreadEdits::entryTreeContains(const LibraryReviewEntry &entry, int id)
{
    if (entry.id == id)
        return true;
    // Recursion ends at reviews without replies, where `any_of` over an empty list is false.
    return std::any_of(entry.replies.cbegin(), entry.replies.cend(),
                       [id](const LibraryReviewEntry &reply) { return entryTreeContains(reply, id); });
}
