/*
 * Turns one catalogue card from JSON into an entry and wraps its optional fields for the property
 * readers. Plain texts are stored as read, while the optional aporte texts pass through a helper
 * that folds blank values into none, so readers have a single missing state to test.
 */
#include "model/library_entry.h"

#include "core/json_read.h"
#include "model/optional_value.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
namespace {

// Absent, null and blank texts all read as none.
std::optional<QString> trimmedOrNone(const QJsonObject &json, QStringView key)
{
    QString text = readText(json, key).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Moved because the local text is not used again.
    return std::optional<QString>(std::move(text));
}

} // namespace

LibraryEntry LibraryEntry::fromJson(const QJsonObject &json)
{
    LibraryEntry entry;
    entry.id = readInt(json, u"id");
    entry.title = readText(json, u"title");
    entry.thumbnailUrl = readText(json, u"thumbnail_url");
    entry.year = readText(json, u"year");
    // Kept optional so that an entry without a rating differs from one rated 0.
    entry.ratingAverage = readOptionalDouble(json, u"rating_average");
    entry.director = readText(json, u"director");
    entry.country = readText(json, u"pais");
    entry.contentType = readText(json, u"content_type");
    entry.aporteQuality = trimmedOrNone(json, u"aporte_calidad");
    entry.aporteResolution = trimmedOrNone(json, u"aporte_resolucion");
    entry.aporteFirstAudio = trimmedOrNone(json, u"aporte_audio_first");
    entry.aporteHasSubtitles = readOptionalBool(json, u"aporte_has_subtitles");
    entry.aporteRank = trimmedOrNone(json, u"aporte_rango");
    // The reserved size is an upper bound, since blank keys are dropped below.
    const QJsonArray listKeys = readArray(json, u"user_list_keys");
    entry.userListKeys.reserve(listKeys.size());
    for (const QJsonValue &key : listKeys) {
        // Trimmed before the test, so a key made only of spaces is skipped too. The order of the
        // remaining keys and any duplicates are kept.
        const QString text = jsonTextForm(key).trimmed();
        if (!text.isEmpty())
            entry.userListKeys.append(text);
    }
    return entry;
}

QVariant LibraryEntry::ratingAverageValue() const
{
    return optionalToVariant(ratingAverage);
}
QVariant LibraryEntry::aporteQualityValue() const
{
    return optionalToVariant(aporteQuality);
}
QVariant LibraryEntry::aporteResolutionValue() const
{
    return optionalToVariant(aporteResolution);
}
QVariant LibraryEntry::aporteFirstAudioValue() const
{
    return optionalToVariant(aporteFirstAudio);
}
QVariant LibraryEntry::aporteHasSubtitlesValue() const
{
    return optionalToVariant(aporteHasSubtitles);
}
QVariant LibraryEntry::aporteRankValue() const
{
    return optionalToVariant(aporteRank);
}
