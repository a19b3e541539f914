/*
 * Decides whether a review belongs to the viewer and whether they may delete it.
 */
#include "utils/library_review_entry_actions.h"

#include "model/review/library_review_entry.h"

bool libraryReviewEntryIsOwn(const LibraryReviewEntry &entry, int viewerId)
{
    // The lower bound keeps a viewer id of 0 from matching an entry whose user id is also 0.
    return entry.isMine || (viewerId >= 1 && viewerId == entry.userId);
}

bool libraryReviewCanDeleteForViewer(const LibraryReviewEntry &entry, int viewerId, bool ownProfileTab)
{
    if (entry.canDelete)
        return true;
    return ownProfileTab && libraryReviewEntryIsOwn(entry, viewerId);
}
