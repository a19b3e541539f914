/*
 * Sorts a flat list of media hits into named groups, by server or by folder. Both groupings run
 * through one template that takes the function naming a hit; the folder grouping then also sorts
 * the files inside each group. Names are worked out through a chain of fallbacks from the hit and,
 * for servers, from the list the caller passes in, so nothing is kept between calls.
 */
#include "page/entry/files/library_entry_own_files_grouping.h"

#include "page/entry/files/library_entry_file_names.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString hostOf(const QString &url)
{
    // Text without a scheme, such as "nas/film.mkv", parses as a bare path and gives an empty
    // host, which the callers treat as no host found.
    return QUrl(url.trimmed()).host().trimmed();
}

bool lowerNameBefore(const LibraryEntryOwnFilesGrouping::Group &a, const LibraryEntryOwnFilesGrouping::Group &b)
{
    return a.name.toLower() < b.name.toLower();
}

/// Groups by exact name in the order names first appear, then orders the groups case-blind (stable).
template<typename NameOf>
QList<LibraryEntryOwnFilesGrouping::Group> groupBy(const EntryServerMediaHits &hits, NameOf nameOf)
{
    QList<LibraryEntryOwnFilesGrouping::Group> groups;
    for (const EntryServerMediaHit &hit : hits) {
        const QString name = nameOf(hit);
        // The match is case-sensitive although the sort is not: hits named "nas", "Films", "NAS"
        // make three groups, ordered Films, nas, NAS.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&name](const LibraryEntryOwnFilesGrouping::Group &g) { return g.name == name; });
        if (group == groups.end())
            groups.append({name, {hit}});
        else
            group->hits.append(hit);
    }
    std::stable_sort(groups.begin(), groups.end(), lowerNameBefore);
    return groups;
}

QString fileSortKey(const EntryServerMediaHit &hit)
{
    const QString path
        = LibraryEntryFileNames::pathForMediaGrouping(hit.path.trimmed().isEmpty() ? hit.playUrl : hit.path);
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text. Keys compare as plain
    // text: "e10.mkv" comes before "e2.mkv".
    return path.mid(path.lastIndexOf(u'/') + 1).toLower();
}

} // namespace

QString LibraryEntryOwnFilesGrouping::resolveServerGroupLabel(const EntryServerMediaHit &hit,
                                                              const QList<ReelmondeMediaServerRow> &enabledServers)
{
    if (const QString label = hit.serverLabel.trimmed(); !label.isEmpty())
        return label;
    if (const QString label = serverLabelForPlayUrl(hit.playUrl, enabledServers); !label.isEmpty())
        return label;
    if (const QString host = hostOf(hit.playUrl); !host.isEmpty())
        return host;
    // The fixed word ends the chain, so a server group's name is never empty.
    return u"Servidor"_s;
}

QString LibraryEntryOwnFilesGrouping::serverLabelForPlayUrl(const QString &playUrl,
                                                            const QList<ReelmondeMediaServerRow> &enabledServers)
{
    const QString url = playUrl.trimmed().toLower();
    if (url.isEmpty())
        return {};
    for (const ReelmondeMediaServerRow &server : enabledServers) {
        for (const QString &address : {server.lanUrl, server.domainUrl, server.publicUrl, server.baseUrl}) {
            const QString host = hostOf(ReelmondeMediaServerRow::normalizeBaseUrl(address)).toLower();
            // An empty host has to be skipped, since every string contains the empty one and the
            // first server without an address would match. Earlier servers win over later ones,
            // whichever of their addresses matches.
            if (!host.isEmpty() && url.contains(host))
                return server.listTitle();
        }
    }
    return {};
}

QList<LibraryEntryOwnFilesGrouping::Group>
LibraryEntryOwnFilesGrouping::groupByServer(const EntryServerMediaHits &hits,
                                            const QList<ReelmondeMediaServerRow> &enabledServers)
{
    return groupBy(hits, [&enabledServers](const EntryServerMediaHit &hit) {
        return resolveServerGroupLabel(hit, enabledServers);
    });
}

QString LibraryEntryOwnFilesGrouping::folderOf(const EntryServerMediaHit &hit)
{
    if (const QString group = hit.groupName.trimmed(); !group.isEmpty())
        return group;
    return LibraryEntryFileNames::localGroupNameForPath(hit.path.trimmed().isEmpty() ? hit.playUrl : hit.path);
}

QList<LibraryEntryOwnFilesGrouping::Group>
LibraryEntryOwnFilesGrouping::groupMediaHitsByFolder(const EntryServerMediaHits &hits)
{
    QList<Group> folders = groupBy(hits, folderOf);
    // Files with equal names keep the order of the hits.
    for (Group &folder : folders)
        std::stable_sort(
            folder.hits.begin(), folder.hits.end(),
            [](const EntryServerMediaHit &a, const EntryServerMediaHit &b) { return fileSortKey(a) < fileSortKey(b); });
    return folders;
}
