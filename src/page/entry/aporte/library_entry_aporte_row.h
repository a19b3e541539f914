#pragma once

#include "page/entry/files/library_entry_file_action.h"
#include "page/entry/files/library_entry_redeem_request.h"
#include "utils/series_episode_playlist.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

/// One file row of the related site's contribution card: the name it shows, its references, its Play,
/// Download and Info buttons and the redeems a press would ask for. Built from the record, the redeems in
/// flight and the member's unfinished resume points; never changed.
class LibraryEntryAporteRow
{
public:
    /// What every row of one contribution shares.
    struct Context
    {
        int entryId = 0;
        QString contentType;
        /// The entry's display title: the redeem's display label and the playlist's.
        QString displayTitle;
        std::optional<QString> thumbnailUrl;
        /// All files of the contribution.
        QList<QVariantMap> allItems;
        bool rankOk = false;
        bool downloadAllowed = false;
        bool onlineAllowed = false;
        QString downloadPrice;
        QString onlinePrice;
        /// The redeem keys in flight.
        QSet<QString> busyKeys;
        /// The resume keys of the member's unfinished resume points.
        QSet<QString> progressKeys;
    };

    static LibraryEntryAporteRow build(const Context &context, const QVariantMap &item,
                                       const QList<QVariantMap> &sortedGroup);

    QString fileName;
    QString label;
    std::optional<QString> episodeRef;
    QString playbackRef;
    /// The reference and the short name; shown only when the contribution has more than one file.
    QString shownName;
    bool showsName = false;
    bool inProgress = false;
    LibraryEntryFileAction play;
    LibraryEntryFileAction download;
    bool infoEnabled = false;
    /// The redeems a press asks for (when the button has no refusal).
    LibraryEntryRedeemRequest playRequest;
    LibraryEntryRedeemRequest downloadRequest;

    /// {fileName, shownName, showsName, play, download, infoEnabled} for QML.
    QVariantMap toVariant() const;
};
