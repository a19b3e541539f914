/*
 * Reads a catalogue card from JSON through a fixed key table and offers its optional fields to QML
 * as QVariants. fromJson collects the fields in one JsonFields pass, then picks each by its
 * enumerator, so the enumeration and the name table must stay in step. Optional texts pass through
 * trimmedOrNone, which treats blank like absent, while the plain texts are empty in that case.
 * listOf picks cards back out of a mixed list of variants.
 */
#include "model/library/library_entry.h"

#include "core/json_read.h"
#include "model/optional_value.h"

#include <QJsonArray>

#include <array>

using namespace Qt::StringLiterals;
namespace {

// The card's keys, read in one walk over each card (a page holds dozens). The enumeration keeps the keys'
// sorted order, in which the walk finds each at its first try.
enum Key : std::size_t {
    // The order follows the key texts, not the enumerator names: Country stands after Id because
    // its key is "pais", and AporteFirstAudio leads because its key is "aporte_audio_first".
    AporteFirstAudio,
    AporteQuality,
    AporteHasSubtitles,
    AporteRank,
    AporteResolution,
    ContentType,
    Director,
    Id,
    Country,
    RatingAverage,
    ThumbnailUrl,
    Title,
    TitleOriginal,
    UserListKeys,
    Year,
    // Must stay last, as its value is the number of keys and sizes the table.
    KeyCount,
};
const JsonKeys<KeyCount> &keys()
{
    // Built on the first call and shared by all later cards. The names are assigned by enumerator,
    // so the order of these lines does not matter, but a key without a line would keep an empty
    // name and its field would never be found.
    static const JsonKeys<KeyCount> table([] {
        std::array<QStringView, KeyCount> names;
        names[AporteFirstAudio] = u"aporte_audio_first";
        names[AporteQuality] = u"aporte_calidad";
        names[AporteHasSubtitles] = u"aporte_has_subtitles";
        names[AporteRank] = u"aporte_rango";
        names[AporteResolution] = u"aporte_resolucion";
        names[ContentType] = u"content_type";
        names[Director] = u"director";
        names[Id] = u"id";
        names[Country] = u"pais";
        names[RatingAverage] = u"rating_average";
        names[ThumbnailUrl] = u"thumbnail_url";
        names[Title] = u"title";
        names[TitleOriginal] = u"title_original";
        names[UserListKeys] = u"user_list_keys";
        names[Year] = u"year";
        return names;
    }());
    return table;
}

// Absent, null and blank texts all read as none.
std::optional<QString> trimmedOrNone(const JsonField &field)
{
    QString text = readText(field).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return std::optional<QString>(std::move(text));
}

} // namespace

LibraryEntry LibraryEntry::fromJson(const QJsonObject &json)
{
    const JsonFields<KeyCount> fields(json, keys());
    LibraryEntry entry;
    entry.id = readInt(fields[Id]);
    entry.title = readText(fields[Title]);
    entry.originalTitle = readText(fields[TitleOriginal]).trimmed();
    entry.thumbnailUrl = readText(fields[ThumbnailUrl]);
    entry.year = readText(fields[Year]);
    entry.ratingAverage = readOptionalDouble(fields[RatingAverage]);
    entry.director = readText(fields[Director]);
    entry.country = readText(fields[Country]);
    entry.contentType = readText(fields[ContentType]);
    entry.aporteQuality = trimmedOrNone(fields[AporteQuality]);
    entry.aporteResolution = trimmedOrNone(fields[AporteResolution]);
    entry.aporteFirstAudio = trimmedOrNone(fields[AporteFirstAudio]);
    // Keeps three states: none when the site says nothing about subtitles, which is not the same
    // as false.
    entry.aporteHasSubtitles = readOptionalBool(fields[AporteHasSubtitles]);
    entry.aporteRank = trimmedOrNone(fields[AporteRank]);
    const QJsonArray listKeys = readArray(fields[UserListKeys]);
    entry.userListKeys.reserve(listKeys.size());
    // Elements need not be texts: 7 is kept as "7". Null and blank ones are dropped, so the result
    // can be shorter than the list sent.
    for (const QJsonValueConstRef key : listKeys) {
        // A text is read in place; a QJsonValue of it would copy it first.
        const QString text = (key.isString() ? key.toString() : jsonTextForm(key)).trimmed();
        if (!text.isEmpty())
            entry.userListKeys.append(text);
    }
    return entry;
}

// A std::optional means nothing to QML, so this and the accessors below pass their field through
// optionalToVariant.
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

QList<LibraryEntry> LibraryEntry::listOf(const QVariantList &values)
{
    QList<LibraryEntry> entries;
    entries.reserve(values.size());
    for (const QVariant &value : values) {
        // Checked first because value() on an unrelated type does not fail but returns a default
        // card with id 0, which would show up as a real entry.
        if (value.canConvert<LibraryEntry>())
            entries.append(value.value<LibraryEntry>());
    }
    return entries;
}
