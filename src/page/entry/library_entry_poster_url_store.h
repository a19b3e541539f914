#pragma once

#include "utils/library_entry_stable_poster_urls.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The entry page's poster URLs, one per entry for the life of the page, shared by the page's banners so
/// that a re-created banner keeps the poster its entry first showed.
class LibraryEntryPosterUrlStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    /// The entry's stable poster URL (see LibraryEntryStablePosterUrls::resolve).
    Q_INVOKABLE QString stablePosterUrl(int entryId, const QString &detailThumbnailUrl, const QString &cardThumbnailUrl)
    {
        return _urls.resolve(entryId, detailThumbnailUrl, cardThumbnailUrl);
    }

private:
    LibraryEntryStablePosterUrls _urls;
};
