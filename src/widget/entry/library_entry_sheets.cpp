/*
 * Gives QML plain calls for opening the entry page's sheets: each passes its arguments to the
 * matching free function, and a script callback is first turned into a std::function.
 */
#include "widget/entry/library_entry_sheets.h"

#include "widget/entry/library_entry_content_redeemers_sheet.h"
#include "widget/entry/library_entry_custom_lists_sheet.h"
#include "widget/entry/library_entry_list_members_sheet.h"
#include "widget/entry/library_entry_watched_sheet.h"

namespace {

// The lambda holds its own copy of the script function, so it can run long after the QML call
// returned. Undefined, the default argument, is not callable and gives an empty function, which
// LibraryEntryWatchedPanel tests before calling.
std::function<void()> callbackOf(const QJSValue &onChange)
{
    if (!onChange.isCallable())
        return {};
    return [onChange] { onChange.call(); };
}

} // namespace

LibraryEntrySheets::LibraryEntrySheets(QObject *parent)
    : QObject(parent)
{
}

void LibraryEntrySheets::showListMembers(QQuickItem *context, const QString &listKey, int entryId)
{
    showLibraryEntryListMembersSheet(context, listKey, entryId);
}

void LibraryEntrySheets::showContentRedeemers(QQuickItem *context, const QString &mode, int entryId)
{
    showLibraryEntryContentRedeemersSheet(context, mode, entryId);
}

void LibraryEntrySheets::showWatched(QQuickItem *context, int entryId, const QJSValue &onChange)
{
    showLibraryEntryWatchedSheet(context, entryId, callbackOf(onChange));
}

void LibraryEntrySheets::showCustomLists(QQuickItem *context, int entryId, const QJSValue &onChange)
{
    showLibraryEntryCustomListsSheet(context, entryId, callbackOf(onChange));
}
