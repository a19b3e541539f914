#pragma once

#include "page/home/home_browse_query.h"

/// One catalogue shortcut of the desktop Library menu and the narrow layout's shortcuts sheet.
struct LibraryShortcut
{
    /// A style under its category: drawn indented and lighter.
    bool indented = false;
    /// The message key of its label.
    QString labelKey;
    BrowseQuery query;
};

/// The twelve shortcuts in menu order. The first ("All") carries the
/// marker "__all__", which never reaches the library page.
QList<LibraryShortcut> libraryShortcutEntries();

/// The query a chosen shortcut shows: none (the whole catalogue) for one that holds "__all__".
std::optional<BrowseQuery> libraryShortcutQuery(const BrowseQuery &query);
