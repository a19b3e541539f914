/*
 * Refuses a reply case by case; once replies are loaded, the first alone decides, so the total and
 * the review's author no longer count.
 */
#include "widget/library_reviews_section.h"

#include "model/library_review_entry.h"
#include "utils/library_review_entry_actions.h"

bool libraryReviewViewerCanReplyTo(const LibraryReviewEntry &entry, bool isReply, int viewerId)
{
    if (isReply || entry.parentId >= 1)
        return false;
    if (viewerId <= 0)
        return false;
    if (!entry.replies.isEmpty())
        return !libraryReviewEntryIsOwn(entry.replies.constFirst(), viewerId);
    return entry.repliesTotal < 1 && !libraryReviewEntryIsOwn(entry, viewerId);
}
