#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class LibraryReviewsSectionController;

/// The review a thread was asked to bring into view: queued until a full load succeeded, then searched for
/// on the shown page and the others' pages in order, each with the reply pages of its roots, and, once found
/// and laid out, highlighted for a while. Belongs to its thread, whose pages and replies it fetches.
class LibraryReviewScrollTarget : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The scroll target is given by the review thread's controller.")

    /// A review to find, bring into view and highlight after the next successful full load; a new value
    /// above 0 is queued, anything else is ignored. Null while none is queued.
    Q_PROPERTY(QVariant reviewId READ reviewIdValue WRITE queue NOTIFY reviewIdChanged FINAL)
    /// The tile drawn highlighted (the review the viewer was taken to), 0 for none.
    Q_PROPERTY(int highlightedReviewId READ highlightedReviewId NOTIFY highlightedReviewIdChanged FINAL)

public:
    /// The most reply pages a search fetches.
    static constexpr int maxReplyPasses = 80;

    explicit LibraryReviewScrollTarget(LibraryReviewsSectionController *thread);

    /// How long the review scrolled to stays highlighted.
    std::chrono::milliseconds highlightDuration() const { return _highlightDuration; }
    void setHighlightDuration(std::chrono::milliseconds duration) { _highlightDuration = duration; }

    QVariant reviewIdValue() const;
    void queue(const QVariant &id);
    std::optional<int> pendingReviewId() const { return _pendingReviewId; }
    bool running() const { return _running; }
    int highlightedReviewId() const { return _highlightedReviewId; }

    /// The search for the queued review after a full load: pages and reply pages until it is loaded, then
    /// the scroll (a reply's root opens its composer under the thread).
    QCoro::Task<> scrollToPending();
    /// Searches the shown page, then the others' pages in order, each with the reply pages of its roots
    /// (and of the viewer's), until the review is loaded; whether it is.
    QCoro::Task<bool> ensureLoaded(int reviewId);

    /// The view brought the review's tile into place (`laidOut`) or found none: the tile is highlighted for
    /// a while, and the scroll is done.
    Q_INVOKABLE void finish(int reviewId, bool laidOut);

Q_SIGNALS:
    void reviewIdChanged();
    void highlightedReviewIdChanged();
    /// The review was found and loaded: the view scrolls its tile into place and calls `finish`.
    void scrollToReviewRequested(int reviewId);
    /// The review was not found: the view brings the others' header into view.
    void othersHeaderScrollRequested();
    /// A requested scroll to a review ended (found or not).
    void scrollDone();

private:
    void setHighlightedReviewId(int id);
    bool isLoaded(int reviewId) const;

    LibraryReviewsSectionController *_thread;
    std::optional<int> _pendingReviewId;
    bool _running = false;
    int _highlightedReviewId = 0;
    std::chrono::milliseconds _highlightDuration {2000};
};
