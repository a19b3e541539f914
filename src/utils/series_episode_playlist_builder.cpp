/*
 * Builds a playlist in stages: the files are narrowed to the played file's group, sorted by name,
 * searched for the played file, and then copied into cues. The sorted group is the shared basis of
 * these stages, since an episode number may come from a file's place in it. The same list must
 * therefore serve the search and the cues, or references and the current index would disagree. A
 * stage that cannot give a usable result ends the build without a playlist.
 */
#include "utils/series_episode_playlist_builder.h"

#include "utils/library_entry_viewer_title.h"
#include "utils/series_episode_refs.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString fileNameOf(const QVariantMap &item)
{
    return SeriesEpisodeRefs::text(item, u"file_name"_s);
}

// Brings a listed name to the slash and letter-case form that the wanted name gets in
// indexOfCurrentItem.
QString comparableName(QString name)
{
    return name.trimmed().replace(u'\\', u'/').toLower();
}

} // namespace

QString SeriesEpisodePlaylistBuilder::groupKey(const QVariantMap &item)
{
    return SeriesEpisodeRefs::groupOf(item).key();
}

QList<QVariantMap> SeriesEpisodePlaylistBuilder::sortedByFileName(const QList<QVariantMap> &items)
{
    QList<QVariantMap> sorted = items;
    // Stable, so names that differ only in case keep their incoming order and with it their
    // position-based episode numbers.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return fileNameOf(a).toLower() < fileNameOf(b).toLower();
    });
    return sorted;
}

int SeriesEpisodePlaylistBuilder::indexOfCurrentItem(const std::optional<QString> &reference, const QString &fileName,
                                                     const QList<QVariantMap> &ordered)
{
    // Both sides are normalised before comparing, so a difference in padding does not prevent a
    // match. An empty reference goes straight to the name search.
    const QString wanted = SeriesEpisodeRefs::normalizeRef(reference);
    if (!wanted.isEmpty()) {
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            const std::optional<QString> ref = SeriesEpisodeRefs::episodeRefForItem(ordered.at(i), ordered);
            if (SeriesEpisodeRefs::normalizeRef(ref) == wanted)
                return int(i);
        }
    }
    QString name = QString(fileName).replace(u'\\', u'/').toLower();
    if (name.isEmpty())
        return -1;
    // Only the last part is compared: "s1/Ep.mkv" becomes "ep.mkv" and is found in a listed
    // "Season 1/Ep.mkv" through the ending.
    if (name.contains(u'/'))
        name = name.mid(name.lastIndexOf(u'/') + 1);
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        const QString candidate = comparableName(fileNameOf(ordered.at(i)));
        if (candidate == name || candidate.endsWith(name))
            return int(i);
    }
    return -1;
}

std::optional<SeriesEpisodePlaylist> SeriesEpisodePlaylistBuilder::fromAporteMediaItems(const Source &source)
{
    if (!showEpisodeRefForLibraryContentType(source.contentType) || source.items.size() < 2)
        return std::nullopt;
    // The files of no group form one group of their own, so that every file is numbered among the same
    // files as on the entry page.
    QList<QVariantMap> group = source.items;
    // An empty key is a valid group here: it keeps the files whose key is empty as well.
    const QString key = groupKey(source.currentItem);
    group.removeIf([&key](const QVariantMap &item) { return groupKey(item) != key; });
    if (group.size() < 2)
        return std::nullopt;
    const QList<QVariantMap> ordered = sortedByFileName(group);
    // A reference given by the caller wins; otherwise it is derived against the sorted group,
    // exactly as the cues' references are below.
    const std::optional<QString> currentRef = source.currentEpisodeRef
        ? source.currentEpisodeRef
        : SeriesEpisodeRefs::episodeRefForItem(source.currentItem, ordered);
    const int currentIndex = indexOfCurrentItem(currentRef, source.currentFileName, ordered);
    if (currentIndex < 0)
        return std::nullopt;

    SeriesEpisodePlaylist playlist {.entryId = source.entryId,
                                    .displayLabel = source.displayLabel,
                                    .thumbnailUrl = source.thumbnailUrl,
                                    .contentType = source.contentType,
                                    .priceLabel = source.priceLabel,
                                    .currentIndex = currentIndex};
    // Cues are appended in the order of the sorted group, which keeps currentIndex pointing at the
    // played file.
    for (const QVariantMap &item : ordered) {
        // Only a real boolean true counts. The type check stops QVariant from converting, so the
        // number 1 or the text "true" gives false.
        const QVariant online = item.value(u"already_online"_s);
        const QString mediaUrl = SeriesEpisodeRefs::text(item, u"media_url"_s);
        playlist.cues.append({.fileName = fileNameOf(item),
                              .label = SeriesEpisodeRefs::text(item, u"label"_s),
                              .episodeRef = SeriesEpisodeRefs::episodeRefForItem(item, ordered),
                              .alreadyOnline = online.typeId() == QMetaType::Bool && online.toBool(),
                              .mediaUrl = mediaUrl.isEmpty() ? std::nullopt : std::optional(mediaUrl)});
    }
    return playlist;
}
