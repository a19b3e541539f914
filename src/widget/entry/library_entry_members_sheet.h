#pragma once

#include "widget/kit/sheet/paginated_user_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// What every sheet of an entry's members shows (the members who hold it in a list, who redeemed its
/// content): a title, the empty state's texts and icon, and the members in pages of 100.
class LibraryEntryMembersSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through the show functions of its kinds")

    Q_PROPERTY(PaginatedUserListModel *pages READ pages CONSTANT FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle CONSTANT FINAL)
    /// The icon name of the empty state.
    Q_PROPERTY(QString emptyIcon READ emptyIcon CONSTANT FINAL)

public:
    /// The texts and icon of one kind of sheet.
    struct Copy
    {
        QString title;
        QString emptyTitle;
        QString emptySubtitle;
        QString icon;

        bool operator==(const Copy &) const = default;
    };

    PaginatedUserListModel *pages() { return &_pages; }
    QString emptyTitle() const { return _copy.emptyTitle; }
    QString emptySubtitle() const { return _copy.emptySubtitle; }
    QString emptyIcon() const { return _copy.icon; }
    QString title() const { return _copy.title; }

protected:
    LibraryEntryMembersSheet(Copy copy, PaginatedUserListModel::PageLoader loader,
                             PaginatedUserListModel::RowBuilder rowBuilder,
                             PaginatedUserListModel::ErrorTextBuilder errorText, QObject *parent)
        : QObject(parent)
        , _copy(std::move(copy))
        , _pages(100, std::move(loader), std::move(rowBuilder), std::move(errorText))
    {
    }

private:
    Copy _copy;
    PaginatedUserListModel _pages;
};
