#pragma once

#include "widget/entry/library_entry_members_sheet.h"
#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SheetRequest;

/// The members who hold an entry in one system list ("likes", "favorites", "watchlist", "watched"), each with
/// the date the entry was added or watched: the sheet's title, empty-state copy and its pages of 100.
class LibraryEntryListMembersSheet : public LibraryEntryMembersSheet
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through showLibraryEntryListMembersSheet")

public:
    LibraryEntryListMembersSheet(const QString &listKey, int entryId, QObject *parent = nullptr);

    /// The list key as the sheet reads it: trimmed, in lower case.
    static QString normalizedKey(const QString &listKey);
    /// The copy of a list key; any other key is its own title with the generic texts.
    static Copy copyFor(const QString &listKey);
    /// The first of "watched_at", "added_at" and "created_at" that is neither empty nor a zero date, in the
    /// member's date format and local time; with the time except in the "watched" list. Empty without one.
    static QString formatListMemberDate(const QVariantMap &member, const QString &listKey);
    /// One row: the id (0 when absent), the display name, the picture and the date as subtitle.
    static ReelmondeSheetUserRowData parseListMember(const QVariantMap &member, const QString &listKey);
};

/// Opens the members sheet of `listKey` for the entry from `context` (an item of the page) and returns at
/// once; the first page loads at once.
SheetRequest *showLibraryEntryListMembersSheet(QQuickItem *context, const QString &listKey, int entryId);
