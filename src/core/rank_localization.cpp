/*
 * Keeps the rank ladder in one ordered array and derives a member's standing from it. A slug is
 * first turned into its position, and that position then selects the name, the badge image or the
 * thresholds around it. Where no known slug is given, the progress calculation finds the rank from
 * the ticket total. The last function is separate: it pulls a slug out of an error body without
 * checking it against the ladder.
 */
#include "core/rank_localization.h"

#include "generated/s.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Rank
{
    QStringView slug;
    int threshold;
};

// Thresholds must rise and slugs must be lower-case. The position is also used by the name switch
// below and by the badge file numbers, so inserting or moving a rank changes those too.
constexpr std::array<Rank, 6> ladder {{
    {u"novato", 0},
    {u"aficionado", 500},
    {u"profesional", 2000},
    {u"maestro", 5000},
    {u"leyenda", 10000},
    {u"titan", 20000},
}};

} // namespace

int reelmondeRankSlugIndex(const QString &slug)
{
    const QString normalized = slug.trimmed().toLower();
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        if (ladder[i].slug == normalized)
            return static_cast<int>(i);
    }
    return -1;
}

QString localizeReelmondeRankSlug(const QString &slug)
{
    S *s = S::current();
    // The case numbers are ladder positions and have to follow any change of order there.
    switch (reelmondeRankSlugIndex(slug)) {
    case 0:
        return s->rankRookie();
    case 1:
        return s->rankFan();
    case 2:
        return s->rankProfessional();
    case 3:
        return s->rankMaster();
    case 4:
        return s->rankLegend();
    case 5:
        return s->rankTitan();
    default:
        return {};
    }
}

QString reelmondeRankBadgeAsset(const QString &slug)
{
    const int index = reelmondeRankSlugIndex(slug);
    // "maestro" is at position 3 and gets rank_4.webp.
    return u"assets/webp/rank_%1.webp"_s.arg(index < 0 ? 1 : index + 1);
}

QString reelmondeRankBadgeLabelColor(const QString &)
{
    return u"#ffffff"_s;
}

QString reelmondeRankSlugFromTickets(int ticketsTotal)
{
    // Searched from the top, so the first threshold reached is the highest: 7500 fails 20000 and
    // 10000 and stops at 5000, "maestro". A negative total reaches none and gets the first rank.
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it) {
        if (it->threshold <= ticketsTotal)
            return it->slug.toString();
    }
    return ladder.front().slug.toString();
}

ReelmondeRankProgress reelmondeRankProgress(int ticketsTotal, const QString &slug)
{
    ReelmondeRankProgress result;
    result.tickets = qMax(0, ticketsTotal);
    int index = reelmondeRankSlugIndex(slug);
    if (index < 0)
        index = reelmondeRankSlugIndex(reelmondeRankSlugFromTickets(result.tickets));
    const Rank &current = ladder[static_cast<std::size_t>(index)];
    result.currentSlug = current.slug.toString();
    result.currentMin = current.threshold;
    // Returns before the next rank is read, which would lie past the end of the array; nextMin and
    // nextSlug stay unset.
    if (static_cast<std::size_t>(index) + 1 == ladder.size()) {
        result.progress = 1.0;
        result.remaining = 0;
        return result;
    }
    const Rank &next = ladder[static_cast<std::size_t>(index) + 1];
    result.nextSlug = next.slug.toString();
    result.nextMin = next.threshold;
    const int span = qMax(1, next.threshold - current.threshold);
    // 7500 tickets without a slug give (7500 - 5000) / 5000 = 0.5 with 2500 remaining. The bound
    // matters when the slug and the total disagree: "leyenda" with 7500 gives -0.25, held at 0.0,
    // with 12500 remaining.
    result.progress = qBound(0.0, double(result.tickets - current.threshold) / span, 1.0);
    result.remaining = qMax(0, next.threshold - result.tickets);
    return result;
}

std::optional<QString> reelmondeRequiredRankSlugFromErrorJson(const std::optional<QJsonObject> &body)
{
    if (!body)
        return std::nullopt;
    const auto slugIn = [](const QJsonObject &object) -> std::optional<QString> {
        const QJsonValue value = object.value(u"required_rank_slug");
        if (value.isString() && !value.toString().trimmed().isEmpty())
            return value.toString().trimmed();
        return std::nullopt;
    };
    // A missing, blank or non-string value at the top level does not end the search; "data" is
    // tried next.
    if (const auto top = slugIn(*body))
        return top;
    const QJsonValue data = body->value(u"data");
    if (data.isObject())
        return slugIn(data.toObject());
    return std::nullopt;
}
