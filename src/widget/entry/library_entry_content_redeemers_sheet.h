#pragma once

#include "widget/entry/library_entry_members_sheet.h"
#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SheetRequest;

/// The members who redeemed an entry's contribution content, for online viewing ("online") or for download
/// (any other mode), in the site's order, 100 per page, each with the redeem date and what was redeemed.
class LibraryEntryContentRedeemersSheet : public LibraryEntryMembersSheet
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through showLibraryEntryContentRedeemersSheet")

public:
    LibraryEntryContentRedeemersSheet(const QString &mode, int entryId, QObject *parent = nullptr);

    /// The mode as the sheet reads it: trimmed, in lower case.
    static QString normalizedMode(const QString &mode);
    /// The copy of a mode: the views texts for "online", the downloads texts for any other.
    static Copy copyFor(const QString &mode);
    /// A value's text, trimmed: "" when absent, a text as it is, anything else its text form.
    static QString readContentRedeemerString(const QVariantMap &redeemer, const QString &key);
    /// "redeemed_at" in the member's date format with the time, local: Unix seconds (up to 9999999999),
    /// milliseconds (above) or a UTC date text; "" when absent, blank or a zero date.
    static QString formatContentRedeemerDate(const QVariantMap &redeemer);
    /// One row: id (0 when absent), display name, picture, date as subtitle, content label in bold at the end.
    static ReelmondeSheetUserRowData parseContentRedeemer(const QVariantMap &redeemer);
    /// The text of a failed page: the site's message, "Could not load user list." when it has none.
    static QString contentRedeemersErrorText(const QString &errorMessage);
};

/// Opens the redeemers sheet of `mode` for the entry from `context` (an item of the page) and returns at
/// once; the first page loads at once.
SheetRequest *showLibraryEntryContentRedeemersSheet(QQuickItem *context, const QString &mode, int entryId);
