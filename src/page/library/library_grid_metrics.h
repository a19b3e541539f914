#pragma once

#include "model/library/library_entry.h"
#include "page/library/library_browse_view.h"

#include <QList>
#include <QVariantMap>

// The library body's grid: how many columns each layout takes, and the entry page a tapped result opens.

/// Below this window width the search bar and the results total take their narrow arrangement.
constexpr int libraryNarrowWidth = 600;
/// The list layout's cells: 120 px high, at most 450 px wide, 8 px apart.
constexpr int libraryListCellHeight = 120;
constexpr int libraryListMaxCellWidth = 450;
constexpr int libraryGridGap = 8;

/// Columns of the compact or comfortable grid in a window `windowWidth` wide.
int libraryGridColumns(LibraryLayoutMode mode, qreal windowWidth);
/// Columns of the list layout in `availableWidth`: the width over 458 (cell plus gap), rounded up.
int libraryListColumns(qreal availableWidth);
/// The next layout of the cycle compact, comfortable, list.
LibraryLayoutMode nextLibraryLayoutMode(LibraryLayoutMode mode);

/// The entry page's properties for the result at `index` of `entries`: the entry, its result page of 64
/// and its place there, that page's block, the browse query, and the whole loaded list with the index.
/// Empty when the index lies outside the entries.
QVariantMap libraryEntryPageAt(const QList<LibraryEntry> &entries, int index, const QVariantMap &query, int pageSize);
