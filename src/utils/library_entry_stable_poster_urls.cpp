/*
 * Remembers the first non-blank poster URL per entry id and returns it on later calls, whatever
 * thumbnails they pass.
 */
#include "utils/library_entry_stable_poster_urls.h"

QString LibraryEntryStablePosterUrls::resolve(int entryId, const QString &detailThumbnailUrl,
                                              const QString &cardThumbnailUrl)
{
    const QString stored = _byEntry.value(entryId);
    if (!stored.trimmed().isEmpty())
        return stored;
    const QString card = cardThumbnailUrl.trimmed();
    QString url = card.isEmpty() ? detailThumbnailUrl.trimmed() : card;
    // An empty result is not stored, so a later call can still fix the URL.
    if (!url.isEmpty())
        _byEntry.insert(entryId, url);
    return url;
}
