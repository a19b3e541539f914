/*
 * Brings one queued review into view in three stages. `queue` stores the id, `scrollToPending`
 * takes it and lets `ensureLoaded` fetch pages and replies through the thread until the review is
 * there, and the view then answers the scroll signal with `finish`. Each wait may outlast this
 * object or the entry shown, so both are checked again after it.
 */
#include "widget/review/library_review_scroll_target.h"

#include "widget/review/library_review_composer.h"
#include "widget/review/library_review_thread_model.h"
#include "widget/review/library_reviews_section_controller.h"

#include <QPointer>
#include <QTimer>

LibraryReviewScrollTarget::LibraryReviewScrollTarget(LibraryReviewsSectionController *thread)
    : QObject(thread)
    , _thread(thread)
{
}

QVariant LibraryReviewScrollTarget::reviewIdValue() const
{
    // A null pointer value reaches QML as null, where an invalid QVariant would be undefined.
    return _pendingReviewId ? QVariant(*_pendingReviewId) : QVariant::fromValue(nullptr);
}

void LibraryReviewScrollTarget::queue(const QVariant &id)
{
    bool ok = false;
    const int value = id.isValid() && !id.isNull() ? id.toInt(&ok) : 0;
    // An ignored value does not clear the queue: after 42, writing null or "abc" leaves 42
    // pending.
    if (!ok || value <= 0)
        return;
    _pendingReviewId = value;
    Q_EMIT reviewIdChanged();
}

bool LibraryReviewScrollTarget::isLoaded(int reviewId) const
{
    return _thread->model()->rootHolding(reviewId).has_value();
}

QCoro::Task<> LibraryReviewScrollTarget::scrollToPending()
{
    QPointer<LibraryReviewScrollTarget> self(this);
    // Returning here keeps the id queued, so a later call can still take it.
    if (!_pendingReviewId || *_pendingReviewId <= 0 || _running || _thread->loading())
        co_return;
    _running = true;
    const int target = *_pendingReviewId;
    // Emptied before the search, so an id queued while it runs is kept for the next call and not
    // overwritten by this one.
    _pendingReviewId.reset();
    Q_EMIT reviewIdChanged();
    const int entryId = _thread->libraryEntryId();
    QCoro::Task<bool> search = ensureLoaded(target);
    const bool found = co_await std::move(search);
    if (!self)
        co_return;
    // Lowered before the entry is compared, or a change of entry during the search would block
    // every later scroll.
    _running = false;
    if (entryId != _thread->libraryEntryId())
        co_return;
    if (!found) {
        Q_EMIT othersHeaderScrollRequested();
        // The view gets no tile to place in this case, so the scroll ends here; for a found review
        // `finish` ends it.
        Q_EMIT scrollDone();
        co_return;
    }
    // A reply's root opens its composer under the thread, whatever the reply rule says.
    if (const std::optional<LibraryReviewEntry> root = _thread->model()->rootHolding(target);
        root && root->id != target)
        _thread->replyComposer(root->id)->setOpen(true);
    Q_EMIT scrollToReviewRequested(target);
}

QCoro::Task<bool> LibraryReviewScrollTarget::ensureLoaded(int reviewId)
{
    QPointer<LibraryReviewScrollTarget> self(this);
    const int entryId = _thread->libraryEntryId();
    const int shownPage = _thread->page();
    // The page shown first, then the others in order; on each, the reply pages of its roots (and of the
    // viewer's), all within one budget of reply pages.
    QList<int> pages {shownPage};
    for (int page = 1; page <= _thread->totalPages(); ++page) {
        if (page != shownPage)
            pages.append(page);
    }
    // Counted across all pages, which also bounds the loop if a root keeps reporting more replies.
    // Once 80 are used, further pages are still fetched but searched only in what they bring
    // themselves.
    int passes = 0;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const int page = pages.at(index);
        if (index > 0) {
            // A fetched page may report another number of pages.
            if (page > _thread->totalPages())
                break;
            bool superseded = false;
            QCoro::Task<bool> fetch = _thread->fetchOthersPageForSearch(page, superseded);
            const bool fetched = co_await std::move(fetch);
            // A superseded fetch or another entry ends the search, while a fetch that merely
            // failed skips to the next page.
            if (!self || entryId != _thread->libraryEntryId() || superseded)
                co_return false;
            if (!fetched)
                continue;
        }
        for (; passes < maxReplyPasses; ++passes) {
            if (isLoaded(reviewId))
                co_return true;
            const std::optional<int> next = _thread->model()->firstRootWithMoreReplies();
            if (!next)
                break;
            QCoro::Task<> more = _thread->model()->fetchMoreReplies(*next);
            co_await std::move(more);
            if (!self || entryId != _thread->libraryEntryId())
                co_return false;
        }
        // Needed after the last reply page the budget allows, because the loop ends before
        // checking what that page brought.
        if (isLoaded(reviewId))
            co_return true;
    }
    co_return isLoaded(reviewId);
}

void LibraryReviewScrollTarget::setHighlightedReviewId(int id)
{
    if (_highlightedReviewId == id)
        return;
    _highlightedReviewId = id;
    Q_EMIT highlightedReviewIdChanged();
}

void LibraryReviewScrollTarget::finish(int reviewId, bool laidOut)
{
    if (laidOut) {
        setHighlightedReviewId(reviewId);
        // A later scroll to another review keeps its own highlight.
        QTimer::singleShot(_highlightDuration, this, [this, reviewId] {
            // With 2000 ms, if 7 is highlighted at 0 and 9 at 1500, the timer of 7 finds 9 and
            // leaves it until its own timer at 3500.
            if (_highlightedReviewId == reviewId)
                setHighlightedReviewId(0);
        });
    }
    Q_EMIT scrollDone();
}
