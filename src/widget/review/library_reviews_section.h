#pragma once

class LibraryReviewEntry;

/// The reply rule of a review thread: only a root review takes replies, only from a signed-in viewer
/// (`viewerId` at least 1), and never so that the viewer answers twice in a row: with replies loaded, the
/// first of them must not be the viewer's; with none loaded, the review must have no replies on the site
/// and not be the viewer's own.
bool libraryReviewViewerCanReplyTo(const LibraryReviewEntry &entry, bool isReply, int viewerId);

class QString;

/// A review's text as its length rule counts it: without leading and trailing Unicode white space and
/// byte-order marks (U+FEFF). Its length in UTF-16 code units is what the rule and the counters compare.
QString libraryReviewTrimmedText(const QString &text);

/// The label of a thread's sort key: "popular", "recent" or "old" (any other key gives "recent"'s label).
QString libraryReviewCommentSortLabel(const QString &key);

/// The member's text for a failed thread request: the site's detail as the member reads it, else the generic
/// failure.
QString libraryReviewErrorText(const QString &detail);
