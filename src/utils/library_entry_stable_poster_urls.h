#pragma once

#include <QHash>
#include <QString>

/// The poster URL of each entry an entry page has shown, fixed at its first resolution, so that the poster
/// does not change while the page lives even when a later detail brings another thumbnail.
class LibraryEntryStablePosterUrls
{
public:
    /// The entry's poster URL: the one stored for it when not blank; otherwise the card's thumbnail URL when
    /// not blank, else the detail's "thumbnail_url", both trimmed, stored for the entry when not empty.
    QString resolve(int entryId, const QString &detailThumbnailUrl, const QString &cardThumbnailUrl);

private:
    QHash<int, QString> _byEntry;
};
