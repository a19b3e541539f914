#pragma once

#include "model/library/user_list.h"
#include "page/library/library_browse_view.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

/// One applied filter of the library page as a chip: the key and slug its delete button removes and the
/// label it shows.
struct LibraryAppliedChip
{
    QString key;
    QString slug;
    QString label;

    /// {key, slug, label, listIcon} for the page.
    QVariantMap toVariant() const;
};

/// What the chip labels read beyond the view.
struct LibraryChipContext
{
    int currentYear = 0;
    bool vintoriumUser = false;
    bool nasFilterAvailable = false;
    QString language;
    /// The opener's list key, list title and owner name.
    QString pageListKey;
    QString pageListTitle;
    QString pageListOwnerName;
    /// The member lists known to the page (for the list chip's label).
    QList<UserList> userLists;
    /// The labels of the known contributors, by member id.
    QHash<int, QString> contributorLabels;
};

/// The comma-separated items, trimmed, empty ones dropped.
QStringList splitBrowseCsv(const QString &text);
/// Drops every copy of `slug` from the slug list of "estilos", "generos" or "subgeneros"; the single slug
/// becomes the first remaining one, both are cleared when none remains. Other keys change nothing.
void removeSlugFromBrowseCsv(LibraryBrowseView &view, const QString &key, const QString &slug);
/// The chips of the applied view, in the page's order.
QList<LibraryAppliedChip> libraryAppliedChips(const LibraryBrowseView &view, const LibraryChipContext &context);
/// Undoes one chip's filter in `view`. Leaving list mode also maps the list sorts back to the catalogue's.
void removeLibraryAppliedChip(LibraryBrowseView &view, const QString &key, const QString &slug, int currentYear);

/// The age rating's label; "All" for a slug outside the table.
QString libraryAgeRatingLabel(const QString &slug);
/// The audio or subtitle language's label; "All" for a value outside the table.
QString libraryAporteLanguageFilterLabel(const QString &value);
