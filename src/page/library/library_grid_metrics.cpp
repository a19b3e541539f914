/*
 * Works out the column counts of the library's layouts, the order in which layouts follow one
 * another, and the data handed to an entry page. The functions keep no state and depend only on
 * their arguments.
 */
#include "page/library/library_grid_metrics.h"

#include <QVariantList>

#include <cmath>

using namespace Qt::StringLiterals;

int libraryGridColumns(LibraryLayoutMode mode, qreal windowWidth)
{
    // The step rises at 600, 900 and 1200. A width of 1000 gives step 2, so 8 compact or 4
    // comfortable columns; below 600 it is 4 or 2.
    const int step = windowWidth < 600 ? 0 : windowWidth < 900 ? 1 : windowWidth < 1200 ? 2 : 3;
    const int compact = 4 + 2 * step;
    return mode == LibraryLayoutMode::Comfortable ? compact / 2 : compact;
}

int libraryListColumns(qreal availableWidth)
{
    // 916 gives exactly 2 columns and 917 gives 3. A width of 0 would give none, hence the minimum
    // of 1 below.
    const int columns = int(std::ceil(availableWidth / (libraryListMaxCellWidth + libraryGridGap)));
    return std::max(1, columns);
}

LibraryLayoutMode nextLibraryLayoutMode(LibraryLayoutMode mode)
{
    switch (mode) {
    case LibraryLayoutMode::Compact:
        return LibraryLayoutMode::Comfortable;
    case LibraryLayoutMode::Comfortable:
        return LibraryLayoutMode::List;
    case LibraryLayoutMode::List:
        // List wraps round to Compact after the switch.
        break;
    }
    return LibraryLayoutMode::Compact;
}

QVariantMap libraryEntryPageAt(const QList<LibraryEntry> &entries, int index, const QVariantMap &query, int pageSize)
{
    if (index < 0 || index >= entries.size())
        return {};
    // Index 130 with a page size of 64 lies on page 3, at place 2. Its block starts at 128 and,
    // with 150 entries loaded, ends before 150 rather than 192.
    const int page = index / pageSize + 1;
    const int blockStart = (page - 1) * pageSize;
    const int blockEnd = std::min(int(entries.size()), blockStart + pageSize);
    QVariantList block;
    for (int i = blockStart; i < blockEnd; ++i)
        block.append(QVariant::fromValue(entries.at(i)));
    QVariantList list;
    for (const LibraryEntry &entry : entries)
        list.append(QVariant::fromValue(entry));
    return {{u"entry"_s, QVariant::fromValue(entries.at(index))},
            {u"entryId"_s, entries.at(index).id},
            {u"libraryPage"_s, page},
            {u"indexInPage"_s, index % pageSize},
            {u"pageEntries"_s, block},
            {u"pageSize"_s, pageSize},
            {u"query"_s, query},
            {u"siblingEntries"_s, list},
            {u"siblingIndex"_s, index},
            {u"scrollToReviewId"_s, QVariant::fromValue(nullptr)}};
}
