/*
 * Keeps the open or closed state that a list sheet asks about before it uses a late answer.
 */
#include "widget/entry/library_entry_sheet_panel.h"

#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

LibraryEntrySheetPanel::LibraryEntrySheetPanel(int entryId, std::function<void()> onChange, UiKit *kit, QObject *parent)
    : QObject(parent)
    , _entryId(entryId)
    , _onChange(std::move(onChange))
    , _kit(kit)
{
}

void LibraryEntrySheetPanel::setContextItem(QQuickItem *item)
{
    if (_context == item)
        return;
    _context = item;
    Q_EMIT contextItemChanged();
}

void LibraryEntrySheetPanel::setSheet(SheetRequest *sheet)
{
    _sheet = sheet;
    if (sheet)
        connect(sheet, &KitRequest::finished, this, &LibraryEntrySheetPanel::close);
}

void LibraryEntrySheetPanel::close()
{
    _closed = true;
}

bool LibraryEntrySheetPanel::shown() const
{
    // _closed is never reset, so a closed panel stays closed; while no sheet is set, it alone
    // decides.
    return !_closed && (!_sheet || !_sheet->done());
}
