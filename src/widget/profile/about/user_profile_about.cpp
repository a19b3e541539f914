/*
 * Turns member and badge records into variant maps and lists of finished texts, widths and
 * opacities. The rank and badge cards join the figures of the records with the layout functions of
 * the rules header, while the counter lines are a fixed table filled from the member. Texts come
 * from S::current() at the time of the call. Nothing is kept between calls, so new data, another
 * width or another language shows only when the method is called again.
 */
#include "widget/profile/about/user_profile_about.h"

#include "core/badge_localization.h"
#include "core/rank_localization.h"
#include "generated/s.h"
#include "model/member/reelmonde_user.h"
#include "model/ticket/reelmonde_badge_progress.h"
#include "widget/profile/about/user_profile_about_rules.h"

using namespace Qt::StringLiterals;

QVariantMap UserProfileAbout::rankCard(const QVariant &user)
{
    // A variant that holds no ReelmondeUser yields a default-constructed one here, so the map
    // still carries all its keys.
    const ReelmondeUser member = user.value<ReelmondeUser>();
    const ReelmondeRankProgress rank = reelmondeRankProgress(member.ticketsTotal, member.rankSlug);
    // Steps and connectors both follow from this position: with position 2 and progress 0.4, steps
    // 0 to 2 are reached and the connectors are 1, 1, 0.4, 0 and 0.
    const int position = reelmondeRankSlugIndex(rank.currentSlug);
    QVariantList steps;
    for (const ProfileRankRailStep &step : profileRankRailSteps(position))
        steps.append(QVariantMap {{u"slug"_s, step.slug},
                                  {u"threshold"_s, step.threshold},
                                  {u"current"_s, step.current},
                                  {u"reached"_s, step.reached},
                                  {u"opacity"_s, step.opacity}});
    QVariantList connectors;
    // Five connectors join the six steps, so this bound has to change together with the ladder.
    for (int i = 0; i < 5; ++i)
        connectors.append(profileRankConnectorFill(i, position, rank.progress));
    S *texts = S::current();
    const QString nextName = rank.nextSlug ? localizeReelmondeRankSlug(*rank.nextSlug) : QString();
    QString progressText;
    QString toNextText;
    if (rank.nextMin) {
        progressText = texts->profileRankTicketsProgress(rank.tickets, *rank.nextMin);
        // The text names both the missing tickets and the next rank, so it stays empty when either
        // is lacking, even though the progress text is set.
        if (rank.remaining > 0 && !nextName.isEmpty())
            toNextText = texts->profileRankTicketsToNext(rank.remaining, nextName);
    }
    return {{u"slug"_s, rank.currentSlug},
            {u"position"_s, position},
            {u"steps"_s, steps},
            {u"connectors"_s, connectors},
            {u"maxReached"_s, !rank.nextMin.has_value()},
            {u"progress"_s, rank.progress},
            {u"progressText"_s, progressText},
            {u"toNextText"_s, toNextText}};
}

QVariantList UserProfileAbout::counterLines(const QVariant &user)
{
    const ReelmondeUser member = user.value<ReelmondeUser>();
    S *texts = S::current();
    // The order of this table is the order of the returned rows; a count of zero keeps its row and
    // reads "0".
    const QList<std::tuple<QString, QString, int>> lines {
        {u"ticket"_s, texts->profileTicketsTotalLabel(), member.ticketsTotal},
        {u"receipt"_s, texts->profileTicketsCurrentLabel(), member.ticketsCurrent},
        {u"visibility"_s, texts->profileTabWatches(), member.watchCount},
        {u"star_border"_s, texts->profileTabRatings(), member.libraryRatingCount},
        {u"chat_bubble"_s, texts->profileTabReviews(), member.commentCount},
        {u"thumb_up"_s, texts->profileStatsReviewsLikesReceived(), member.likesReceived},
        {u"thumb_down"_s, texts->profileStatsReviewsDislikesReceived(), member.dislikesReceived},
        {u"thumb_up_filled"_s, texts->profileStatsReviewsLikesGiven(), member.likesGiven},
        {u"thumb_down_filled"_s, texts->profileStatsReviewsDislikesGiven(), member.dislikesGiven},
    };
    QVariantList shown;
    for (const auto &[icon, name, value] : lines)
        shown.append(QVariantMap {{u"icon"_s, icon}, {u"name"_s, name}, {u"value"_s, QString::number(value)}});
    return shown;
}

QVariantMap UserProfileAbout::badgeCard(const QVariant &badgeValue, qreal width)
{
    const ReelmondeBadgeProgress badge = badgeValue.value<ReelmondeBadgeProgress>();
    // The widths are worked out for the whole row at once, one per tier in the same order, which
    // keeps widths.at(i) within bounds in the loop.
    const QList<double> widths = profileBadgeMedalWidths(badge.tiers, badge.level, width);
    QVariantList medals;
    for (qsizetype i = 0; i < badge.tiers.size(); ++i) {
        const ReelmondeBadgeTier &tier = badge.tiers.at(i);
        medals.append(QVariantMap {{u"metal"_s, tier.metal},
                                   {u"label"_s, localizeReelmondeBadgeMetal(tier.metal)},
                                   {u"width"_s, widths.at(i)},
                                   {u"grey"_s, !tier.unlocked},
                                   {u"opacity"_s, profileBadgeMedalOpacity(tier, badge.level)},
                                   {u"current"_s, profileBadgeTierIsCurrent(tier, badge.level)}});
    }
    S *texts = S::current();
    QString progressText;
    QString toNextText;
    if (badge.nextMin) {
        progressText = texts->badgeProgressCount(badge.count, *badge.nextMin);
        // Held at zero so that a count already past the threshold, such as 12 of 10, leaves the
        // to-next text empty instead of showing -2.
        const int missing = std::max(0, *badge.nextMin - badge.count);
        const QString nextMetal = profileBadgeNextMetalName(badge);
        if (missing > 0 && !nextMetal.isEmpty())
            toNextText = texts->badgeProgressToNext(missing, nextMetal);
    }
    // "maxed" depends only on the absence of a next threshold, not on the level or on a progress
    // of 1.
    return {{u"name"_s, localizeReelmondeBadgeCategory(badge.category)},
            {u"medals"_s, medals},
            {u"maxed"_s, !badge.nextMin.has_value()},
            {u"countText"_s, QString::number(badge.count)},
            {u"progress"_s, std::clamp(badge.progress, 0.0, 1.0)},
            {u"progressText"_s, progressText},
            {u"toNextText"_s, toNextText}};
}

bool UserProfileAbout::sideBySide(qreal width)
{
    // The limit itself counts: 800 stands side by side, 799 does not.
    return width >= profileAboutSideBySideWidth;
}
