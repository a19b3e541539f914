#pragma once

#include "widget/paginated_user_list_model.h"
#include "widget/reelmonde_sheet_user_row_data.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SheetRequest;

/// The members who hold an entry in one system list ("likes", "favorites", "watchlist", "watched"), each with
/// the date the entry was added or watched: the sheet's title, empty-state copy and its pages of 100.
class LibraryEntryListMembersSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through showLibraryEntryListMembersSheet")

    Q_PROPERTY(PaginatedUserListModel *pages READ pages CONSTANT FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle CONSTANT FINAL)
    /// The icon name of the empty state.
    Q_PROPERTY(QString emptyIcon READ emptyIcon CONSTANT FINAL)

public:
    /// The texts and icon of one list key.
    struct Copy
    {
        QString title;
        QString emptyTitle;
        QString emptySubtitle;
        QString icon;

        bool operator==(const Copy &) const = default;
    };

    LibraryEntryListMembersSheet(const QString &listKey, int entryId, QObject *parent = nullptr);

    PaginatedUserListModel *pages() { return &_pages; }
    QString emptyTitle() const { return _copy.emptyTitle; }
    QString emptySubtitle() const { return _copy.emptySubtitle; }
    QString emptyIcon() const { return _copy.icon; }
    QString title() const { return _copy.title; }

    /// The list key as the sheet reads it: trimmed, in lower case.
    static QString normalizedKey(const QString &listKey);
    /// The copy of a list key; any other key is its own title with the generic texts.
    static Copy copyFor(const QString &listKey);
    /// The first of "watched_at", "added_at" and "created_at" that is neither empty nor a zero date, in the
    /// member's date format and local time; with the time except in the "watched" list. Empty without one.
    static QString formatListMemberDate(const QVariantMap &member, const QString &listKey);
    /// One row: the id (0 when absent), the display name, the picture and the date as subtitle.
    static ReelmondeSheetUserRowData parseListMember(const QVariantMap &member, const QString &listKey);

private:
    Copy _copy;
    PaginatedUserListModel _pages;
};

/// Opens the members sheet of `listKey` for the entry from `context` (an item of the page) and returns at
/// once; the first page loads at once.
SheetRequest *showLibraryEntryListMembersSheet(QQuickItem *context, const QString &listKey, int entryId);
