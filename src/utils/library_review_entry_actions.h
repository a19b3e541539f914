#pragma once

class LibraryReviewEntry;

/// True when the review is the viewer's: the site marks it as such ("is_mine"), or the signed-in member
/// (`viewerId` at least 1) wrote it.
bool libraryReviewEntryIsOwn(const LibraryReviewEntry &entry, int viewerId);

/// True when the viewer may delete the review: the site allows it ("can_delete"), or, on the viewer's own
/// profile (`ownProfileTab`), the review is the viewer's.
bool libraryReviewCanDeleteForViewer(const LibraryReviewEntry &entry, int viewerId, bool ownProfileTab = false);
