/*
 * Chooses the wording of the profile tabs: failure views, sort labels and counted headings, taken
 * from the current interface texts at each call. Failures are told apart by the refusal's code;
 * its message matters just for the views that can show it.
 */
#include "widget/profile/profile_tab_texts.h"

#include "generated/s.h"
#include "widget/review/library_reviews_section.h"

using namespace Qt::StringLiterals;

bool profileTabLoadIsBlocked(const QString &code)
{
    const QString trimmed = code.trimmed();
    return trimmed == u"blocked" || trimmed == u"interaction_blocked";
}

ProfileTabFailureView profileTabFailureView(const QString &code, const QString &message)
{
    S *texts = S::current();
    // The block comes first and ignores the message, so a blocked viewer reads the fixed texts
    // whatever the refusal said.
    if (profileTabLoadIsBlocked(code))
        return {ProfileTabFailureView::Kind::Blocked, u"block"_s, texts->blockedLabel(),
                texts->profileBlockedByThemBody()};
    const QString trimmed = message.trimmed();
    if (code == u"reelmonde_leyenda_required" || code == u"reelmonde_rank_required")
        return {ProfileTabFailureView::Kind::Locked, u"lock"_s, texts->accessBlockedTitle(),
                trimmed.isEmpty() ? texts->errorReelmondeLeyendaRequired(texts->rankLegend()) : trimmed};
    return {ProfileTabFailureView::Kind::Error, u"error_outline"_s,
            trimmed.isEmpty() ? texts->errorApiGeneric() : trimmed, QString()};
}

QString profileWatchSortLabel(const QString &key)
{
    return key == u"old" ? S::current()->profileWatchSortOld() : S::current()->profileWatchSortRecent();
}

QString profileRatingSortLabel(const QString &key)
{
    if (key == u"high")
        return S::current()->libraryOrderRatingDesc();
    if (key == u"low")
        return S::current()->libraryOrderRatingAsc();
    // Anything but "old" is passed on as "recent", so an unknown key gets no further than this
    // line.
    return libraryReviewCommentSortLabel(key == u"old" ? u"old"_s : u"recent"_s);
}

QString profileReviewSortLabel(const QString &key)
{
    return libraryReviewCommentSortLabel(key);
}

QString profileActivityHeadingText(const QString &heading, std::optional<int> count, std::optional<int> repeatCount)
{
    // Presence is tested, not the value: a count of 0 still gives a counted heading, while a
    // repeat count of 0 drops just the repeats.
    if (!count)
        return heading;
    if (repeatCount && *repeatCount > 0)
        return S::current()->profileActivitySectionWithRepeats(heading, *count, *repeatCount);
    return S::current()->profileActivitySectionCount(heading, *count);
}
