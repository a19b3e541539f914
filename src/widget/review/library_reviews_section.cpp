/*
 * Small functions for the review thread: who may reply, how a review's text is trimmed, and which
 * interface text a sort key or a failed request gets.
 */
#include "widget/review/library_reviews_section.h"

#include "core/api_error_messages.h"
#include "generated/s.h"
#include "model/review/library_review_entry.h"
#include "utils/library_review_entry_actions.h"

#include <QString>

bool libraryReviewViewerCanReplyTo(const LibraryReviewEntry &entry, bool isReply, int viewerId)
{
    if (isReply || entry.parentId >= 1)
        return false;
    if (viewerId <= 0)
        return false;
    if (!entry.replies.isEmpty())
        return !libraryReviewEntryIsOwn(entry.replies.constFirst(), viewerId);
    // Replies that the site counts but that are not loaded lead to a refusal, since their authors
    // are unknown here.
    return entry.repliesTotal < 1 && !libraryReviewEntryIsOwn(entry, viewerId);
}

namespace {

bool isTrimmedAway(QChar c)
{
    // isSpace does not cover U+FEFF, so it needs its own test.
    return c.isSpace() || c == QChar(0xFEFF);
}

} // namespace

QString libraryReviewTrimmedText(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmedAway(text.at(start)))
        ++start;
    // For an all-blank text start has already reached end, so this loop does nothing and the
    // result is empty.
    while (end > start && isTrimmedAway(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString libraryReviewCommentSortLabel(const QString &key)
{
    const S *texts = S::current();
    if (key == u"popular")
        return texts->reviewsSortPopular();
    if (key == u"old")
        return texts->reviewsSortOld();
    return texts->reviewsSortRecent();
}

QString libraryReviewErrorText(const QString &detail)
{
    return userFacingErrorDetail(detail, S::current()->errorApiGeneric());
}
