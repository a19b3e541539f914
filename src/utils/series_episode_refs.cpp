/*
 * Reads season and episode numbers out of group names, folders, labels and file names, and derives
 * from them a file's group and its reference. Grouping and numbering are separate paths: groupOf
 * decides which files belong together, while episodeRefForItem numbers a file within a group that
 * the caller has already sorted. Numbers written in a file's own name come before its position.
 * References go through one formatter, and normalizeRef brings short ones to that same form so
 * that they can be compared.
 */
#include "utils/series_episode_refs.h"

#include "utils/library_entry_viewer_title.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr auto ignoringCase = QRegularExpression::CaseInsensitiveOption;

// Compiled once, on first use.
const QRegularExpression &seasonWordAtStart()
{
    static const QRegularExpression expression(u"^(?:season|temporada)\\s*(\\d{1,2})"_s, ignoringCase);
    return expression;
}

const QRegularExpression &seasonWordAnywhere()
{
    // The leading zeros are skipped but can be given back, so "Season 007" gives 7 and "Season 0"
    // still gives 0. The closing boundary rejects longer numbers such as "Season 2019".
    static const QRegularExpression expression(u"(?:season|temporada)\\s*0*(\\d{1,2})\\b"_s, ignoringCase);
    return expression;
}

// "S3" and also "S3 extras", as the entry page's season groups read them; "S03E01" is no season name.
const QRegularExpression &seasonLetter()
{
    static const QRegularExpression expression(u"^S(\\d{1,2})\\b"_s, ignoringCase);
    return expression;
}

const QRegularExpression &seasonAndEpisodeLetters()
{
    static const QRegularExpression expression(u"\\bS(\\d{1,2})E(\\d{1,3})\\b"_s, ignoringCase);
    return expression;
}

const QRegularExpression &seasonTimesEpisode()
{
    // The boundaries keep a picture size out: "1920x1080" has no separate number of one or two
    // digits before the "x".
    static const QRegularExpression expression(u"\\b(\\d{1,2})x(\\d{1,3})\\b"_s, ignoringCase);
    return expression;
}

// A group name that is a season and may go on ("Season 10 extras").
const QRegularExpression &seasonGroupName()
{
    static const QRegularExpression expression(u"^(?:season|temporada)\\s*(\\d{1,2})(.*)$"_s, ignoringCase);
    return expression;
}

const QRegularExpression &seasonLetterOnly()
{
    static const QRegularExpression expression(u"^S(\\d{1,2})$"_s, ignoringCase);
    return expression;
}

const QRegularExpression &shortReference()
{
    // A three-digit episode does not match and needs no padding, so normalizeRef returns it as
    // shown.
    static const QRegularExpression expression(u"^(\\d{1,2})x(\\d{1,2})$"_s);
    return expression;
}

// The first expression that matches wins, so the order of the list is a priority. Each expression
// passed must capture its number in group 1.
std::optional<int> firstNumber(const QString &text, std::initializer_list<const QRegularExpression *> expressions)
{
    for (const QRegularExpression *expression : expressions) {
        const QRegularExpressionMatch match = expression->match(text);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return std::nullopt;
}

QString paddedEpisode(int episode)
{
    // Pads but does not cut: 3 gives "03" and 105 stays "105".
    return QString::number(episode).rightJustified(2, u'0');
}

} // namespace

QString SeriesEpisodeRefs::text(const QVariantMap &item, const QString &key)
{
    // A missing key gives an empty string, so callers test for emptiness alone.
    return item.value(key).toString().trimmed();
}

QStringList SeriesEpisodeRefs::fileNameSegments(const QVariantMap &item)
{
    QStringList segments;
    const QStringList parts = text(item, u"file_name"_s).replace(u'\\', u'/').split(u'/');
    for (const QString &part : parts) {
        // Blank parts are dropped, so "/Show//Season 1/ep.mkv" gives three segments and the parent
        // folder is the one before the last.
        if (!part.trimmed().isEmpty())
            segments.append(part.trimmed());
    }
    return segments;
}

QString SeriesFileGroup::key() const
{
    // The prefixes keep the two kinds apart: season 1 without a name is "s:1:", while a group
    // named "1" is "n:1". Lowering makes "Extras" and "extras" one group.
    if (season)
        return u"s:"_s + QString::number(*season) + u':' + name.toLower();
    return name.isEmpty() ? QString() : u"n:"_s + name.toLower();
}

SeriesFileGroup SeriesEpisodeRefs::groupOf(const QVariantMap &item)
{
    const QString group = text(item, u"group_name"_s);
    if (!group.isEmpty()) {
        // The rest of the name stays part of the identity: "Season 10 extras" gives "s:10:extras",
        // apart from "s:10:" for "Season 10".
        if (const QRegularExpressionMatch match = seasonGroupName().match(group); match.hasMatch())
            return {match.captured(1).toInt(), match.captured(2).trimmed()};
        if (const QRegularExpressionMatch match = seasonLetterOnly().match(group); match.hasMatch())
            return {match.captured(1).toInt(), {}};
        return {std::nullopt, group};
    }
    const QStringList segments = fileNameSegments(item);
    // A "." folder as in "./ep.mkv" names no group, so such a file goes on to the season search
    // below.
    if (segments.size() >= 2 && segments.at(segments.size() - 2) != u".")
        return {std::nullopt, segments.at(segments.size() - 2)};
    for (const QString &key : {u"label"_s, u"file_name"_s}) {
        // Only the season is kept, which puts "S01E01" and "S01E02" into one group.
        if (const std::optional<SeasonEpisode> named = parseSeasonEpisode(text(item, key)))
            return {named->season, {}};
    }
    return {};
}

std::optional<int> SeriesEpisodeRefs::seasonFromPathOrGroup(const QVariantMap &item)
{
    const QString group = text(item, u"group_name"_s);
    if (!group.isEmpty()) {
        // A group name without a season does not end the search; the parent folder is tried next.
        if (const std::optional<int> season = firstNumber(group, {&seasonWordAtStart(), &seasonLetter()}))
            return season;
    }
    if (!text(item, u"file_name"_s).replace(u'\\', u'/').contains(u'/'))
        return std::nullopt;
    const QStringList segments = fileNameSegments(item);
    // A path such as "/ep.mkv" has a slash but only one segment, hence this second check before
    // the index below.
    if (segments.size() < 2)
        return std::nullopt;
    return firstNumber(segments.at(segments.size() - 2), {&seasonWordAnywhere(), &seasonLetter()});
}

std::optional<SeasonEpisode> SeriesEpisodeRefs::parseSeasonEpisode(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The letter form has priority: "S02E03 1x05" is read as season 2, episode 3.
    for (const QRegularExpression *expression : {&seasonAndEpisodeLetters(), &seasonTimesEpisode()}) {
        const QRegularExpressionMatch match = expression->match(trimmed);
        if (match.hasMatch())
            return SeasonEpisode {match.captured(1).toInt(), match.captured(2).toInt()};
    }
    return std::nullopt;
}

QString SeriesEpisodeRefs::formatEpisodeRef(int season, int episode)
{
    return QString::number(season) + u'x' + paddedEpisode(episode);
}

std::optional<QString> SeriesEpisodeRefs::episodeRefForItem(const QVariantMap &item,
                                                            const QList<QVariantMap> &sortedGroup)
{
    const QString fileName = text(item, u"file_name"_s);
    const std::optional<int> season = seasonFromPathOrGroup(item);
    if (!season) {
        // Without a known season a position cannot be turned into a reference, so only numbers
        // written in the path count.
        const std::optional<SeasonEpisode> named = parseSeasonEpisode(fileName);
        return named ? std::optional(formatEpisodeRef(named->season, named->episode)) : std::nullopt;
    }
    // The numbers a file's own name carries win over its place in the folder, which is wrong as soon as an
    // episode is missing.
    const QStringList segments = fileNameSegments(item);
    if (!segments.isEmpty()) {
        if (const std::optional<SeasonEpisode> named = parseSeasonEpisode(segments.constLast()))
            return formatEpisodeRef(named->season, named->episode);
    }
    // The third file of a season 2 group becomes "2x03". Files with equal names get the number of
    // the first, and a file absent from the group gets none.
    for (qsizetype i = 0; i < sortedGroup.size(); ++i) {
        if (text(sortedGroup.at(i), u"file_name"_s) == fileName)
            return formatEpisodeRef(*season, int(i) + 1);
    }
    return std::nullopt;
}

QString SeriesEpisodeRefs::normalizeRef(const std::optional<QString> &reference)
{
    const QString shown = displayEpisodeRefForUi(reference).toLower();
    const QRegularExpressionMatch match = shortReference().match(shown);
    if (!match.hasMatch())
        return shown;
    // Rebuilding from the numbers evens out the padding: a shown "01x3" becomes "1x03".
    return formatEpisodeRef(match.captured(1).toInt(), match.captured(2).toInt());
}
