/*
 * Derives from a contribution's file records what the entry page shows and sends: groups with
 * their headings, episode references, display names and refusal texts. Grouping keeps record
 * order, while episodeRef expects its group in the order sortedGroupItems gives, because a
 * position in that list may become the reference. That reference then feeds both playbackRef and
 * shownName. Nothing is kept between calls, so the same record and group give the same reference.
 */
#include "page/entry/aporte/library_entry_aporte_files.h"

#include "generated/s.h"
#include "page/entry/entry_data_cache.h"
#include "page/entry/files/library_entry_file_names.h"
#include "page/entry/files/library_entry_media_texts.h"
#include "utils/series_episode_playlist_builder.h"
#include "utils/series_episode_refs.h"

#include <QHash>

using namespace Qt::StringLiterals;

QList<LibraryEntryAporteFiles::Group> LibraryEntryAporteFiles::groupItems(const QList<QVariantMap> &items)
{
    QList<Group> groups;
    // Maps a group key to a position in groups, not to a pointer, which a later append could leave
    // dangling. Files with the keys a, b, a give two groups: a with the first and third file, b
    // with the second.
    QHash<QString, qsizetype> indexByKey;
    for (const QVariantMap &item : items) {
        const QString key = SeriesEpisodeRefs::groupOf(item).key();
        const auto found = indexByKey.constFind(key);
        if (found != indexByKey.cend()) {
            groups[*found].items.append(item);
            continue;
        }
        // The size before the append is the index the new group is about to get, so this insert
        // has to come first.
        indexByKey.insert(key, groups.size());
        groups.append({groupName(item), {item}});
    }
    return groups;
}

QString LibraryEntryAporteFiles::groupName(const QVariantMap &item)
{
    const SeriesFileGroup group = SeriesEpisodeRefs::groupOf(item);
    // Without a season the name stands alone and may be empty. Season 2 with the name "extras"
    // reads "Season 02 extras" in English, and without a name just "Season 02", with no trailing
    // space.
    if (!group.season)
        return group.name;
    const QString season = localizedSeasonGroupName(QString::number(*group.season));
    return group.name.isEmpty() ? season : season + u' ' + group.name;
}

QString LibraryEntryAporteFiles::localizedSeasonGroupName(const QString &number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Padding never cuts: "2" becomes "02", while "112" stays as it is.
    return S::current()->libraryAporteSeasonWord() + u' ' + trimmed.rightJustified(2, u'0');
}

QList<QVariantMap> LibraryEntryAporteFiles::sortedGroupItems(const QList<QVariantMap> &groupItems)
{
    // The playlist's order, so that a row and its playlist count the same positions.
    return SeriesEpisodePlaylistBuilder::sortedByFileName(groupItems);
}

std::optional<QString> LibraryEntryAporteFiles::episodeRef(const QVariantMap &item,
                                                           const QList<QVariantMap> &sortedGroup)
{
    return SeriesEpisodeRefs::episodeRefForItem(item, sortedGroup);
}

QString LibraryEntryAporteFiles::playbackRef(const std::optional<QString> &episodeRef, const QString &fileName)
{
    // A reference of nothing but spaces counts as missing, here and in shownName, so both fall
    // back to the file name together.
    if (episodeRef && !episodeRef->trimmed().isEmpty())
        return episodeRef->trimmed();
    const QString compact = LibraryEntryFileNames::compactFileNameForUi(fileName).trimmed();
    // A compact name of 100 characters loses its first 4. An empty file name can leave the result
    // empty, which callers have to expect.
    return compact.size() > playbackRefLimit ? compact.right(playbackRefLimit) : compact;
}

QString LibraryEntryAporteFiles::shortName(const QString &fileName)
{
    // The folder is the group's tile already: the row names the file itself.
    QString lastPart = fileName.trimmed();
    // Backslashes are turned first so that one search finds either separator. Without a separator
    // lastIndexOf gives -1 and mid(0) keeps the whole name.
    lastPart.replace(u'\\', u'/');
    return LibraryEntryFileNames::compactFileNameForUi(lastPart.mid(lastPart.lastIndexOf(u'/') + 1));
}

QString LibraryEntryAporteFiles::shownName(const std::optional<QString> &episodeRef, const QString &fileName)
{
    if (!episodeRef || episodeRef->trimmed().isEmpty())
        return shortName(fileName);
    return episodeRef->trimmed() + u" · "_s + shortName(fileName);
}

std::optional<QString> LibraryEntryAporteFiles::refusal(bool rankOk, bool allowed, bool redeemedBefore)
{
    // Rank comes first: an earlier redeem makes up for missing tickets, not for a missing rank.
    if (!rankOk)
        return S::current()->libraryAporteNotEnoughRank();
    if (allowed || redeemedBefore)
        return std::nullopt;
    return S::current()->errorLibraryAporteNotEnoughTickets();
}

QString LibraryEntryAporteFiles::accessMessage(const QVariantMap &access)
{
    // A known code wins over the site's own text and gives a localized message.
    const QString code = LibraryEntryMediaTexts::safeText(access.value(u"message_code"_s));
    if (code == u"library_aporte_forbidden_rank")
        return S::current()->errorLibraryAporteForbiddenRank();
    if (code == u"library_aporte_not_enough_tickets")
        return S::current()->errorLibraryAporteNotEnoughTickets();
    const QString text = LibraryEntryMediaTexts::safeText(access.value(u"message"_s));
    // The filter returns nothing only for blank text, so the fallback passes on just that blank
    // and never an unfiltered message.
    return EntryDataCache::userFacingAporteMessage(text).value_or(text);
}
