#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class UiKit;

/// The badges of the viewer's lists on a poster: one table of order, colour, icon and tooltip per list key
/// ("watched", "reviewed", "likes", "favorites", "watchlist"; any other key is a custom list). The tiles, the
/// list rows and the entry page's stats row all read it.
class LibraryEntryListBadges : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Place of the key's badge: 0 to 4 for the system keys, 100 for a custom list.
    static int entryListThumbBadgeRank(const QString &key);
    /// The key's colour; a custom list takes `secondary` (the theme's secondary colour).
    Q_INVOKABLE static QColor entryListThumbColor(const QString &key, const QColor &secondary);
    /// Name of the key's icon in the kit's icon set.
    Q_INVOKABLE static QString entryListThumbIcon(const QString &key);
    /// The key's tooltip in the current catalogue.
    Q_INVOKABLE static QString entryListThumbTooltip(const QString &key);
    /// Each distinct key once, by badge order; equal orders by code-unit comparison of the keys.
    Q_INVOKABLE static QStringList sortEntryListKeysForThumb(const QStringList &keys);
    /// The badges of `keys` in order, as {key, color, icon, tooltip}.
    Q_INVOKABLE static QVariantList badges(const QStringList &keys, const QColor &secondary);

    /// The snack bar after a list toggle (see showLibraryEntryListToggleSnackBar), through this engine's kit.
    Q_INVOKABLE void showToggleSnackBar(bool added, const QString &listName, bool success,
                                        const QString &errorMessage = {}) const;
};

/// After a list toggle: "Added to …" or "Removed from …" as a success, or the site's detail (when it may be
/// shown) else "Could not update list" as an error.
void showLibraryEntryListToggleSnackBar(UiKit *kit, bool added, const QString &listName, bool success,
                                        const QString &errorMessage = {});
