#pragma once

class LibraryReviewEntry;

/// The reply rule of a review thread: only a root review takes replies, only from a signed-in viewer
/// (`viewerId` at least 1), and never so that the viewer answers twice in a row: with replies loaded, the
/// first of them must not be the viewer's; with none loaded, the review must have no replies on the site
/// and not be the viewer's own.
bool libraryReviewViewerCanReplyTo(const LibraryReviewEntry &entry, bool isReply, int viewerId);
