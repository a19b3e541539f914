#pragma once

#include <QString>

#include <optional>

/// The failure view of a profile tab: the blocked view, the locked view of a rank gate, or an error with the
/// refusal's text.
struct ProfileTabFailureView
{
    enum class Kind { Blocked, Locked, Error };

    Kind kind = Kind::Error;
    QString iconName;
    QString title;
    /// Empty for none.
    QString subtitle;
};

/// Whether a refusal's code, trimmed, says that a block stands between the viewer and the member.
bool profileTabLoadIsBlocked(const QString &code);
/// The view for a failed load. A rank gate with an empty message names "Legend" whatever the feature, so
/// callers pass the real refusal text.
ProfileTabFailureView profileTabFailureView(const QString &code, const QString &message);

/// "old" reads "Oldest"; any other key "Most recent".
QString profileWatchSortLabel(const QString &key);
/// "high" and "low" read as the library's rating orders; "old" and any other key as the review sorts.
QString profileRatingSortLabel(const QString &key);
/// The review thread's sort labels.
QString profileReviewSortLabel(const QString &key);

/// The sort bar's heading: the heading alone without a count; with a repeat count above 0, "Watched: 45
/// (5 rewatches)"; otherwise "Ratings: 12".
QString profileActivityHeadingText(const QString &heading, std::optional<int> count,
                                   std::optional<int> repeatCount = std::nullopt);
