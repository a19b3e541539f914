/*
 * Holds the page's fixed tables and the small rules that turn their entries into shown texts,
 * widths and picture names. The tables are function-local statics handed out by reference. Rank
 * helpers take a slug from the rank table and ask the shared rank ladder for its threshold, so no
 * threshold is repeated here.
 */
#include "tickets_how_it_works_tables.h"

#include "core/rank_localization.h"
#include "generated/s.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<TicketActionRow> &ticketActionRows()
{
    using Tone = TicketValueTone;
    using Link = TicketValueLink;
    // Built at the first call and kept until the program ends, so callers may hold the returned
    // reference. Row order is display order, and a row without a fourth-column link gets
    // TicketValueLink::None from the struct's default.
    static const QList<TicketActionRow> rows {
        {u"ticketsRowRegisterAction"_s, u"ticketsRowRegisterLimits"_s, u"ticketsRowRegisterValue"_s, Tone::Gain},
        {u"ticketsRowAnniversaryAction"_s, u"ticketsRowAnniversaryLimits"_s, u"ticketsRowAnniversaryValue"_s,
         Tone::Gain},
        {u"ticketsRowVisitAction"_s, u"ticketsRowVisitLimits"_s, u"ticketsRowVisitValue"_s, Tone::Gain},
        {u"ticketsRowRatingAction"_s, u"ticketsRowRatingLimits"_s, u"ticketsRowRatingValue"_s, Tone::Gain},
        {u"ticketsRowReviewAction"_s, u"ticketsRowReviewLimits"_s, u"ticketsRowReviewValue"_s, Tone::Gain},
        {u"ticketsRowLikeAction"_s, u"ticketsRowLikeLimits"_s, u"ticketsRowLikeValue"_s, Tone::Gain},
        {u"ticketsRowRatingRemoveAction"_s, u"ticketsRowRatingRemoveLimits"_s, u"ticketsRowRatingRemoveValue"_s,
         Tone::Loss},
        {u"ticketsRowDeletedAction"_s, u"ticketsRowDeletedLimits"_s, u"ticketsRowDeletedValue"_s, Tone::Loss},
        {u"ticketsRowDislikeAction"_s, u"ticketsRowDislikeLimits"_s, u"ticketsRowDislikeValue"_s, Tone::Loss},
        {u"ticketsRowTransferAction"_s, u"ticketsRowTransferLimits"_s, u"ticketsRowTransferValue"_s, Tone::Loss},
        {u"ticketsRowRedeemAction"_s, u"ticketsRowRedeemLimits"_s, u"ticketsRowRedeemValue"_s, Tone::Loss},
        {u"ticketsRowAvatarAction"_s, u"ticketsRowAvatarLimits"_s, u"ticketsRowAvatarValue"_s, Tone::Loss},
        {u"ticketsRowCoverAction"_s, u"ticketsRowCoverLimits"_s, u"ticketsRowCoverValue"_s, Tone::Loss},
        {u"ticketsRowRouletteAction"_s, u"ticketsRowRouletteLimits"_s, u"ticketsRowRouletteValue"_s, Tone::Neutral},
        // The ads-free row borrows the ledger's group label for its action.
        {u"ticketRefGroupAdsFree"_s, u"ticketsRowAdsFreeLimits"_s, u"ticketsRowAdsFreeValue"_s, Tone::Loss,
         Link::AdsFreePlans},
        {u"ticketsRowBuyAction"_s, u"ticketsRowBuyLimits"_s, u"ticketsRowBuyValue"_s, Tone::Gain, Link::BuyPacks},
    };
    return rows;
}

const QList<TicketRankRow> &ticketRankRows()
{
    // TicketRanksModel uses the position in this list as its row number, so moving an entry moves
    // the rank on the page.
    static const QList<TicketRankRow> rows {
        {u"novato"_s, u"ticketsRankUnlockNovato"_s},           {u"aficionado"_s, u"ticketsRankUnlockAficionado"_s},
        {u"profesional"_s, u"ticketsRankUnlockProfesional"_s}, {u"maestro"_s, u"ticketsRankUnlockMaestro"_s},
        {u"leyenda"_s, u"ticketsRankUnlockLeyenda"_s},         {u"titan"_s, u"ticketsRankUnlockTitan"_s},
    };
    return rows;
}

const QList<BadgeHowItWorksCategory> &badgeHowItWorksCategories()
{
    // The five places run from the lowest tier to the highest, in the order of
    // badgeHowItWorksTiers(): the third place, 500, belongs to "oro". Only "aportador" has steps
    // of its own.
    static constexpr std::array<int, 5> usual {100, 250, 500, 1000, 2000};
    static const QList<BadgeHowItWorksCategory> categories {
        {u"visitante"_s, u"ticketsBadgeReqVisitor"_s, usual, false},
        {u"espectador"_s, u"ticketsBadgeReqViewer"_s, usual, false},
        {u"valorador"_s, u"ticketsBadgeReqRater"_s, usual, false},
        {u"comentador"_s, u"ticketsBadgeReqCommenter"_s, usual, false},
        {u"coleccionista"_s, u"ticketsBadgeReqCollector"_s, usual, true},
        {u"aportador"_s, u"ticketsBadgeReqContributor"_s, {100, 200, 300, 400, 500}, true},
    };
    return categories;
}

QList<BadgeHowItWorksCategory> visibleBadgeCategories(bool vintoriumUser)
{
    QList<BadgeHowItWorksCategory> shown;
    for (const BadgeHowItWorksCategory &category : badgeHowItWorksCategories()) {
        // Without the flag the last two categories drop out and four remain; with it all six pass,
        // in table order.
        if (!category.vintoriumOnly || vintoriumUser)
            shown.append(category);
    }
    return shown;
}

const std::array<BadgeHowItWorksTier, 5> &badgeHowItWorksTiers()
{
    // The outer braces open the std::array and the second pair its inner plain array; the nested
    // row initialisers need both.
    static const std::array<BadgeHowItWorksTier, 5> tiers {{
        {u"bronce"_s, 100},
        {u"plata"_s, 200},
        {u"oro"_s, 300},
        {u"platino"_s, 400},
        {u"diamante"_s, 500},
    }};
    return tiers;
}

int ticketRankThreshold(const QString &slug)
{
    // A negative index marks a slug outside the ladder. Its 0 looks the same as the threshold of a
    // rank that starts at 0, so ticketRankTicketsLine() gives both the registration text.
    if (reelmondeRankSlugIndex(slug) < 0)
        return 0;
    // A known slug places the member on its own step, whatever the total.
    return reelmondeRankProgress(0, slug).currentMin;
}

QString ticketRankTicketsLine(const QString &slug)
{
    const int threshold = ticketRankThreshold(slug);
    S *s = S::current();
    return threshold > 0 ? s->ticketsRankTicketsCount(threshold) : s->ticketsRankTicketsRegister();
}

double rankUnlockColumnWidth(double windowWidth)
{
    // A window 300 wide gives 126, raised to 140; 400 gives 168, kept as it is; 600 gives 252, cut
    // to 220.
    return std::clamp(0.42 * windowWidth, 140.0, 220.0);
}

QString reelmondeQuizAsset()
{
    return u"assets/webp/reelmonde-quiz.webp"_s;
}

QString kitPictureName(const QString &assetPath)
{
    // Section -1 is the part after the last slash, or the whole text when there is no slash.
    QString name = assetPath.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "quiz-v1.2.webp" becomes "quiz_v1.2". A dot in first place is
    // kept, since cutting there would leave an empty name.
    if (dot > 0)
        name.truncate(dot);
    return name.replace(u'-', u'_');
}
