/*
 * Keeps the host's review as given beside a typed copy that the card shows. Host changes and edits
 * both replace the copy through show, which emits both signals because the rating may fall back to
 * the review's and the date row depends on its body. The other setters emit only when their value
 * differs.
 */
#include "widget/profile/activity/user_profile_activity_card_state.h"

#include "widget/profile/profile_watch_dates.h"

namespace {

// Only an exact LibraryReviewEntry counts; null or another type gives no review.
std::optional<LibraryReviewEntry> reviewOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<LibraryReviewEntry>())
        return std::nullopt;
    return value.value<LibraryReviewEntry>();
}

} // namespace

UserProfileActivityCardState::UserProfileActivityCardState(QObject *parent)
    : QObject(parent)
{
}

void UserProfileActivityCardState::setReview(const QVariant &review)
{
    std::optional<LibraryReviewEntry> given = reviewOf(review);
    _hostReview = review;
    // The first call goes through to show even with null; otherwise "none before, none now" would
    // count as unchanged and emit nothing.
    const bool first = !_hostReviewSet;
    _hostReviewSet = true;
    // The same review again (a rebuild of the list) keeps the card's copy, which may hold an edit.
    if (!first && given.has_value() == _review.has_value() && (!given || given->id == _review->id))
        return;
    show(std::move(given));
}

void UserProfileActivityCardState::reviewEdited(const QVariant &review)
{
    // A value that is no review is ignored, so an edit cannot empty the card.
    if (std::optional<LibraryReviewEntry> edited = reviewOf(review))
        show(std::move(edited));
}

void UserProfileActivityCardState::show(std::optional<LibraryReviewEntry> review)
{
    _review = std::move(review);
    Q_EMIT reviewChanged();
    Q_EMIT shownChanged();
}

void UserProfileActivityCardState::setRating(const QVariant &rating)
{
    if (_rating == rating)
        return;
    _rating = rating;
    Q_EMIT shownChanged();
}

void UserProfileActivityCardState::setDateText(const QString &text)
{
    if (_dateText == text)
        return;
    _dateText = text;
    Q_EMIT shownChanged();
}

void UserProfileActivityCardState::setLabel(const QString &label)
{
    if (_label == label)
        return;
    _label = label;
    Q_EMIT shownChanged();
}

QVariant UserProfileActivityCardState::currentReview() const
{
    // A null pointer variant reaches QML as null, where an empty QVariant would be undefined.
    return _review ? QVariant::fromValue(*_review) : QVariant::fromValue(nullptr);
}

bool UserProfileActivityCardState::hasReviewBody() const
{
    return _review && !_review->contentHtml.trimmed().isEmpty();
}

QVariant UserProfileActivityCardState::shownRating() const
{
    bool ok = false;
    const double given = _rating.isNull() ? 0.0 : _rating.toDouble(&ok);
    // A numeric host rating wins even at 0: 0 given over a review rated 4 shows none, while a null
    // one shows 4.
    const std::optional<double> value = ok ? std::optional<double>(given) : (_review ? _review->rating : std::nullopt);
    return value && *value > 0 ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QString UserProfileActivityCardState::shownDate() const
{
    const QString trimmedLabel = _label.trimmed();
    if (!trimmedLabel.isEmpty())
        return trimmedLabel;
    return _dateText.trimmed().isEmpty() ? QString() : formatActivityDate(_dateText);
}
