#pragma once

#include "model/review/library_review_entry.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// What an activity card shows: its own copy of the review (kept when the host rebuilds the card with the
/// same review id, so an edit survives a list rebuild; replaced by a review of another id, or when a review
/// comes or goes), the rating of its header and its date row.
class UserProfileActivityCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The host's review (`LibraryReviewEntry`), or null.
    Q_PROPERTY(QVariant review READ hostReview WRITE setReview NOTIFY reviewChanged FINAL)
    /// The host's rating, or null for the review's own.
    Q_PROPERTY(QVariant rating READ rating WRITE setRating NOTIFY shownChanged FINAL)
    /// Raw site time of the activity (UTC), empty for none.
    Q_PROPERTY(QString dateText READ dateText WRITE setDateText NOTIFY shownChanged FINAL)
    /// A ready-made date label shown instead of `dateText` when not blank.
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY shownChanged FINAL)

    /// The review the card shows, or null.
    Q_PROPERTY(QVariant currentReview READ currentReview NOTIFY reviewChanged FINAL)
    Q_PROPERTY(int reviewId READ reviewId NOTIFY reviewChanged FINAL)
    /// The review is a reply (its parent id is above 0).
    Q_PROPERTY(bool reviewIsReply READ reviewIsReply NOTIFY reviewChanged FINAL)
    /// A review with a non-blank body: the review tile shows under the header.
    Q_PROPERTY(bool hasReviewBody READ hasReviewBody NOTIFY reviewChanged FINAL)
    /// The header's rating (null for none).
    Q_PROPERTY(QVariant shownRating READ shownRating NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString shownDate READ shownDate NOTIFY shownChanged FINAL)
    /// The date row shows only without a review body and with a date.
    Q_PROPERTY(bool showDateRow READ showDateRow NOTIFY shownChanged FINAL)

public:
    explicit UserProfileActivityCardState(QObject *parent = nullptr);

    QVariant hostReview() const { return _hostReview; }
    void setReview(const QVariant &review);
    QVariant rating() const { return _rating; }
    void setRating(const QVariant &rating);
    QString dateText() const { return _dateText; }
    void setDateText(const QString &text);
    QString label() const { return _label; }
    void setLabel(const QString &label);

    QVariant currentReview() const;
    const std::optional<LibraryReviewEntry> &shownReview() const { return _review; }
    int reviewId() const { return _review ? _review->id : 0; }
    bool reviewIsReply() const { return _review && _review->parentId > 0; }
    bool hasReviewBody() const;
    QVariant shownRating() const;
    QString shownDate() const;
    bool showDateRow() const { return !hasReviewBody() && !shownDate().isEmpty(); }

    /// A successful edit: the card shows the edited review.
    Q_INVOKABLE void reviewEdited(const QVariant &review);

Q_SIGNALS:
    void reviewChanged();
    void shownChanged();

private:
    void show(std::optional<LibraryReviewEntry> review);

    QVariant _hostReview;
    bool _hostReviewSet = false;
    std::optional<LibraryReviewEntry> _review;
    QVariant _rating;
    QString _dateText;
    QString _label;
};
