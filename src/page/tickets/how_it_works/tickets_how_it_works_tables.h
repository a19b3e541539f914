#pragma once

#include <QList>
#include <QString>

#include <array>

// The tables of the how-it-works page: what earns and costs tickets, the ranks, the badge categories and their
// tiers. They are the client's own constants (the site never sends them); texts are message keys, looked up at
// each showing so a language switch relabels them.

/// Colour class of a ticket amount.
enum class TicketValueTone { Gain, Loss, Neutral };

/// What a tap on a ticket amount opens.
enum class TicketValueLink { None, AdsFreePlans, BuyPacks };

/// One row of the ticket actions table.
struct TicketActionRow
{
    QString actionKey;
    QString limitsKey;
    /// The amount as shown ("+50", "Ver planes"): a text, never computed.
    QString valueKey;
    TicketValueTone tone = TicketValueTone::Gain;
    TicketValueLink link = TicketValueLink::None;
};

/// One rank of the ladder with the feature it unlocks.
struct TicketRankRow
{
    QString slug;
    QString unlockKey;
};

/// One badge category: what earns it and how often, per tier from bronze to diamond.
struct BadgeHowItWorksCategory
{
    QString key;
    QString requirementKey;
    std::array<int, 5> thresholds {};
    /// Listed only for members linked to the related site.
    bool vintoriumOnly = false;
};

/// One badge tier: its metal and the tickets it pays.
struct BadgeHowItWorksTier
{
    QString metal;
    int reward = 0;
};

/// The sixteen actions, in the order shown.
const QList<TicketActionRow> &ticketActionRows();
/// The six ranks in ladder order.
const QList<TicketRankRow> &ticketRankRows();
/// The six badge categories in the order shown.
const QList<BadgeHowItWorksCategory> &badgeHowItWorksCategories();
/// The categories a member sees: the related site's two only when `vintoriumUser`.
QList<BadgeHowItWorksCategory> visibleBadgeCategories(bool vintoriumUser);
/// Bronze to diamond with 100 to 500 tickets.
const std::array<BadgeHowItWorksTier, 5> &badgeHowItWorksTiers();

/// The ladder's threshold of `slug`; 0 for a slug outside it.
int ticketRankThreshold(const QString &slug);
/// "Al registrarse" for a threshold of 0, else the count as a plain integer ("{1} tickets").
QString ticketRankTicketsLine(const QString &slug);
/// The widest the rank unlock column may be in a window `windowWidth` wide: 42 % of it, kept within 140..220.
double rankUnlockColumnWidth(double windowWidth);

/// The quiz picture's path.
QString reelmondeQuizAsset();
/// The kit picture that stands for an asset path: its file name without folder and extension, dashes as
/// underscores ("assets/webp/reelmonde-quiz.webp" gives "reelmonde_quiz").
QString kitPictureName(const QString &assetPath);
