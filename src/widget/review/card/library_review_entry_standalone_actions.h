#pragma once

#include "model/review/library_review_entry.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class UiKit;

/// The review actions outside a thread (the activity cards of profiles): vote, edit and delete one review,
/// with the same dialogs, rules and messages as the thread. The card hands its review in and shows the
/// review handed back (`entryUpdated`) or drops it (`entryDeleted`).
class LibraryReviewEntryStandaloneActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The card the actions belong to: while it is not shown any more, no answer changes anything.
    Q_PROPERTY(QQuickItem *context READ context WRITE setContext NOTIFY contextChanged FINAL)
    /// Runs the dialogs; the engine's kit when unset.
    Q_PROPERTY(UiKit *uiKit READ uiKit WRITE setUiKit NOTIFY contextChanged FINAL)

public:
    struct VoteRecord
    {
        int likes = 0;
        int dislikes = 0;
        int score = 0;
        std::optional<int> myVote;
    };

    explicit LibraryReviewEntryStandaloneActions(QObject *parent = nullptr);

    QQuickItem *context() const { return _context; }
    void setContext(QQuickItem *context);
    UiKit *uiKit() const;
    void setUiKit(UiKit *kit);

    /// The tile's own vote (1, -1, or 0 to withdraw) on `entry`; the updated review follows in `entryUpdated`.
    Q_INVOKABLE void vote(const QVariant &entry, int libraryEntryId, int value);
    /// Edits the review after the member's dialog; the edited review follows in `entryUpdated`.
    Q_INVOKABLE void edit(const QVariant &entry, int libraryEntryId);
    /// Deletes the review after the member's confirmation; `entryDeleted` follows.
    Q_INVOKABLE void remove(const QVariant &entry, int libraryEntryId);

    /// None for the viewer's own review or without a session, at once and silently; otherwise the answer's
    /// counts (an absent count keeps the review's), or none after an error message.
    QCoro::Task<std::optional<VoteRecord>> voteLibraryReviewEntry(LibraryReviewEntry entry, int libraryEntryId,
                                                                  int value);
    /// The edited review, or none (cancelled, refused, or a success without the review).
    QCoro::Task<std::optional<LibraryReviewEntry>> editLibraryReviewEntry(LibraryReviewEntry entry, int libraryEntryId);
    /// Whether the review was deleted.
    QCoro::Task<bool> deleteLibraryReviewEntry(LibraryReviewEntry entry, int libraryEntryId);

    /// The edit dialog of a review or reply, again with the member's text while it is too short (with the
    /// minimum message); the trimmed text, or none when cancelled, emptied or no longer `shown`.
    static QCoro::Task<std::optional<QString>> askForEditedText(UiKit *kit, LibraryReviewEntry entry,
                                                                std::function<bool()> shown,
                                                                std::function<void(const QString &)> showError);

Q_SIGNALS:
    void contextChanged();
    void entryUpdated(const QVariant &entry);
    void entryDeleted(int reviewId);
    /// A message for the snack bar on the context (type -1: error, 1: success).
    void snackBarRequested(const QString &message, int type);

private:
    bool shown() const;

    QPointer<QQuickItem> _context;
    QPointer<UiKit> _kit;
};
