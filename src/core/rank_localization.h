#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

// The rank ladder: slugs "novato" to "titan" reached at 0, 500, 2000, 5000, 10000 and 20000 lifetime
// tickets. Every look-up trims and lower-cases the slug first.

/// Where a member stands on the ladder.
struct ReelmondeRankProgress
{
    Q_GADGET
    Q_PROPERTY(int currentMin MEMBER currentMin CONSTANT FINAL)
    Q_PROPERTY(QString currentSlug MEMBER currentSlug CONSTANT FINAL)
    Q_PROPERTY(double progress MEMBER progress CONSTANT FINAL)
    Q_PROPERTY(int remaining MEMBER remaining CONSTANT FINAL)
    Q_PROPERTY(int tickets MEMBER tickets CONSTANT FINAL)

public:
    int currentMin = 0;
    QString currentSlug;
    /// Absent at the top rank.
    std::optional<int> nextMin;
    std::optional<QString> nextSlug;
    /// 0.0 to 1.0 from the current threshold towards the next.
    double progress = 0.0;
    int remaining = 0;
    int tickets = 0;

    bool operator==(const ReelmondeRankProgress &other) const = default;
};

/// The rank's name in the current catalogue; empty for any other slug.
QString localizeReelmondeRankSlug(const QString &slug);
/// Ladder position 0 to 5; -1 for any other slug.
int reelmondeRankSlugIndex(const QString &slug);
/// "assets/webp/rank_<position + 1>.webp"; the first rank's image for any other slug.
QString reelmondeRankBadgeAsset(const QString &slug);
/// The label colour on a rank badge ("#ffffff" for every slug).
QString reelmondeRankBadgeLabelColor(const QString &slug);
/// A known slug wins over the ticket total, even below its threshold; negative totals count as 0.
ReelmondeRankProgress reelmondeRankProgress(int ticketsTotal, const QString &slug = {});
/// The highest rank whose threshold the total reaches.
QString reelmondeRankSlugFromTickets(int ticketsTotal);
/// The rank an error answer requires: "required_rank_slug" at the top level or in "data"; never throws.
std::optional<QString> reelmondeRequiredRankSlugFromErrorJson(const std::optional<QJsonObject> &body);
