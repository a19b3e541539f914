/*
 * Turns entry fields and layout numbers into the maps, joined strings and clamped sizes that the
 * QML components bind to. No call keeps state or changes its input. Calls taking a QVariant unwrap
 * a LibraryEntry first, and infoLinesOf() then hands over to the typed infoLines(). A variant
 * holding no entry unwraps to a default-constructed one, so these calls return a map in that case
 * too.
 */
#include "widget/tile/library_tile_texts.h"

#include "core/rank_localization.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "utils/country_texts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QVariantMap line(const QString &icon, const QString &text, int maxLines = 1)
{
    return {{u"icon"_s, icon}, {u"text"_s, text}, {u"maxLines"_s, maxLines}};
}

// Absent and empty both mean no line, so a panel group holds no blank rows.
void appendIfSet(QVariantList &lines, const QString &icon, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        lines.append(line(icon, *text));
}

} // namespace

QVariantMap LibraryTileTexts::infoLines(const LibraryEntry &entry, bool showAporteInfo)
{
    QVariantList basic;
    if (const QString type = entry.contentType.trimmed(); !type.isEmpty())
        basic.append(line(u"movie"_s, type));
    if (const QString director = entry.director.trimmed(); !director.isEmpty())
        basic.append(line(u"videocam"_s, director, 2));
    QVariantList aporte;
    if (showAporteInfo) {
        appendIfSet(aporte, u"hd"_s, entry.aporteQuality);
        appendIfSet(aporte, u"high_quality"_s, entry.aporteResolution);
        appendIfSet(aporte, u"volume_up"_s, entry.aporteFirstAudio);
        // Three states: unset adds no line, while a known false still adds one reading "no".
        if (entry.aporteHasSubtitles)
            aporte.append(
                line(u"subtitles"_s, *entry.aporteHasSubtitles ? S::current()->actionYes() : S::current()->actionNo()));
        if (entry.aporteRank && !entry.aporteRank->isEmpty())
            aporte.append(line(u"star"_s, localizeReelmondeRankSlug(*entry.aporteRank)));
    }
    return {{u"basic"_s, basic}, {u"aporte"_s, aporte}};
}

QVariantMap LibraryTileTexts::cardOf(const QVariant &entry)
{
    const LibraryEntry card = entry.value<LibraryEntry>();
    return {{u"id"_s, card.id},
            {u"title"_s, card.title},
            {u"thumbnailUrl"_s, card.thumbnailUrl},
            {u"year"_s, card.year},
            {u"ratingAverage"_s, card.ratingAverageValue()},
            {u"director"_s, card.director},
            {u"country"_s, card.country},
            {u"contentType"_s, card.contentType},
            {u"userListKeys"_s, card.userListKeys}};
}

QVariantMap LibraryTileTexts::infoLinesOf(const QVariant &entry, bool showAporteInfo)
{
    return infoLines(entry.value<LibraryEntry>(), showAporteInfo);
}

QString LibraryTileTexts::titleText(const QString &title, const QString &suffix)
{
    const QString trimmed = suffix.trimmed();
    return trimmed.isEmpty() ? title : title + u" · "_s + trimmed;
}

QString LibraryTileTexts::yearAndTypeLine(const QString &year, const QString &contentType)
{
    // The year leads the line, so without it the content type is dropped as well.
    if (year.isEmpty())
        return {};
    const QString type = contentType.trimmed();
    return type.isEmpty() ? year : year + u" · "_s + type;
}

QString LibraryTileTexts::firstCountryFlag(const QString &countryText, const QString &language)
{
    return libraryCompactGridFirstCountryFlagEmoji(countryText, language);
}

QString LibraryTileTexts::countriesText(const QString &countryText, const QString &language)
{
    return formatCountriesForUi(countryText, language);
}

qreal LibraryTileTexts::listRowHeight(qreal offered)
{
    // NaN, infinity, zero and negative offers fall back to 140 here, since std::clamp would pass
    // NaN through. An offer of 30 becomes 56, and 100 stays 100.
    const qreal height = (std::isfinite(offered) && offered > 0) ? offered : 140;
    return std::clamp<qreal>(height, 56, 140);
}

qreal LibraryTileTexts::listRowPosterWidth(qreal rowHeight)
{
    // A row of 100 gives 78. At the ends, 56 gives 43.68, raised to 44, and 140 gives 109.2, cut
    // to 86.
    return std::clamp<qreal>(0.78 * rowHeight, 44, 86);
}

QSizeF LibraryTileTexts::posterDecodeSize(qreal width, qreal height, qreal devicePixelRatio)
{
    const auto side = [devicePixelRatio](qreal logical) {
        const qreal pixels = std::round(logical * devicePixelRatio);
        // A side of 100 at ratio 1.5 gives 150. A non-finite product becomes 1, not the 4096 that
        // clamping infinity would give.
        return std::isfinite(pixels) ? std::clamp<qreal>(pixels, 1, 4096) : 1;
    };
    return {side(width), side(height)};
}
