/*
 * Reduces play URLs and paths to the names shown in file rows and to episode references. The
 * methods share one route: take the file path out of a URL where there is one, turn backslashes
 * into slashes, then split at the slashes.
 */
#include "page/entry/files/library_entry_file_names.h"

#include "core/reelmonde_server_stream_url.h"
#include "utils/series_episode_refs.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString withSlashes(QString text)
{
    return text.replace(u'\\', u'/');
}

QString lastSegment(const QString &text)
{
    // Without a slash lastIndexOf gives -1, so the text is returned from position 0, whole.
    return text.mid(text.lastIndexOf(u'/') + 1);
}

/// The "path" parameter of a web URL, else none.
std::optional<QString> webUrlFilePath(const QString &text)
{
    if (!LibraryEntryFileNames::isRemotePlayUrl(text))
        return std::nullopt;
    return ReelmondeServerStreamUrl::nasFilePath(text);
}

} // namespace

QString LibraryEntryFileNames::pathForMediaGrouping(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Slashes are converted after the path is taken out, so backslashes inside the URL's parameter
    // are covered too.
    return withSlashes(ReelmondeServerStreamUrl::nasFilePath(trimmed).value_or(trimmed));
}

QString LibraryEntryFileNames::localGroupNameForPath(const QString &text)
{
    const QStringList parts = pathForMediaGrouping(text).split(u'/', Qt::SkipEmptyParts);
    // Parts of spaces alone are dropped before counting: "/Series/ /a.mkv" leaves "Series" and
    // "a.mkv", so the group is "Series".
    QStringList named;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            named.append(part);
    if (named.size() < 2)
        return {};
    return named.at(named.size() - 2).trimmed();
}

bool LibraryEntryFileNames::isRemotePlayUrl(const QString &text)
{
    const QString lower = text.trimmed().toLower();
    return lower.startsWith(u"http://"_s) || lower.startsWith(u"https://"_s);
}

QString LibraryEntryFileNames::metadataPathForMediaInfo(const QString &text)
{
    const QString trimmed = text.trimmed();
    return webUrlFilePath(trimmed).value_or(trimmed);
}

QString LibraryEntryFileNames::displayNameForMediaPath(const QString &text)
{
    return lastSegment(withSlashes(webUrlFilePath(text).value_or(text)));
}

QString LibraryEntryFileNames::compactFileNameForUi(const QString &name)
{
    const QString trimmed = name.trimmed();
    qsizetype cut = -1;
    for (const QChar mark : {u'.', u'#', u'['}) {
        // Only a mark after the first character cuts, so ".hidden.mkv" keeps its name.
        const qsizetype at = trimmed.indexOf(mark);
        // The earliest cut of the three marks wins: in "Film.2019 [1080p].mkv" the dot at 4 comes
        // before the bracket at 10, giving "Film". Each mark counts by its first occurrence, so a
        // leading dot rules out later dots.
        if (at > 0)
            cut = cut < 0 ? at : std::min(cut, at);
    }
    if (cut < 0)
        return trimmed;
    const QString shortName = trimmed.left(cut).trimmed();
    return shortName.isEmpty() ? trimmed : shortName;
}

QString LibraryEntryFileNames::playbackRefForLocalPath(const QString &path)
{
    const QString text = withSlashes(path).trimmed();
    if (text.isEmpty())
        return {};
    // The parser gets the whole path, not just its last part, and a match there wins over the file
    // name.
    if (const std::optional<SeasonEpisode> named = SeriesEpisodeRefs::parseSeasonEpisode(text))
        return SeriesEpisodeRefs::formatEpisodeRef(named->season, named->episode);
    // A path ending in a slash has an empty last part, so the result is empty.
    const QString segment = lastSegment(text).trimmed();
    const QString shortName = compactFileNameForUi(segment);
    return shortName.isEmpty() ? segment : shortName;
}
