#pragma once

#include "model/media/reelmonde_media_server_row.h"
#include "page/entry/files/entry_server_media_hit.h"

#include <QList>
#include <QString>

/// How the "My content" card orders the member's files of an entry: by the server they came from, named
/// as the registry names it, and, for series and programmes, by the folder they lie in.
class LibraryEntryOwnFilesGrouping
{
public:
    /// The hits of one label (server) or one folder, in their order.
    struct Group
    {
        QString name;
        EntryServerMediaHits hits;

        bool operator==(const Group &) const = default;
    };

    /// The hit's server label, trimmed; else the enabled server whose address the play URL holds; else the
    /// play URL's host; else "Servidor".
    static QString resolveServerGroupLabel(const EntryServerMediaHit &hit,
                                           const QList<ReelmondeMediaServerRow> &enabledServers);
    /// The list title of the first enabled server one of whose LAN, domain, public or base URL's host
    /// (normalised, lower case) the lower-cased play URL contains; empty when none does.
    static QString serverLabelForPlayUrl(const QString &playUrl, const QList<ReelmondeMediaServerRow> &enabledServers);
    /// The hits by server label, the labels in case-blind order, each label's hits in their order.
    static QList<Group> groupByServer(const EntryServerMediaHits &hits,
                                      const QList<ReelmondeMediaServerRow> &enabledServers);
    /// The hit's group name, trimmed; else the parent folder of its path (of its play URL without a path).
    static QString folderOf(const EntryServerMediaHit &hit);
    /// The hits by folder, the folders in case-blind order, each folder's hits by case-blind file name.
    static QList<Group> groupMediaHitsByFolder(const EntryServerMediaHits &hits);
};
