/*
 * Hands the sizing functions of the utils headers to QML through static methods that keep no
 * state.
 */
#include "page/entry/tabs/library_entry_tab_metrics.h"

#include "utils/library_entry_image_urls.h"
#include "utils/library_entry_people.h"
#include "utils/library_entry_videos.h"

qreal LibraryEntryTabMetrics::roleGroupCardWidth(int count, const QString &title, qreal oneLineTitleWidth)
{
    return keyCrewRoleGroupCardWidth(count, keyCrewRoleTitleMinOuterWidth(title.isEmpty(), oneLineTitleWidth));
}

qreal LibraryEntryTabMetrics::videoCardWidth(qreal windowWidth)
{
    // The leading :: reaches the free function; without it the name would find this method and
    // call itself without end.
    return ::videoCardWidth(windowWidth);
}

qreal LibraryEntryTabMetrics::videoRowHeight(qreal cardWidth)
{
    return ::videoRowHeight(cardWidth);
}

int LibraryEntryTabMetrics::memCacheWidth(qreal logicalWidth, qreal devicePixelRatio)
{
    return posterMemCacheWidth(logicalWidth, devicePixelRatio);
}
