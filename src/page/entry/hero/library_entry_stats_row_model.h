#pragma once

#include "page/entry/library_entry_navigator_controller.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// What the stats row of one entry sheet shows: the tiles Watched, Reviews, Likes, Favorites, Watchlist and,
/// for a signed-in member, Lists, each with its label, count, the member's own state, colour, icons,
/// tooltip and busy mark, and what a tap on its count or on its icon does. Follows the page's changes for its
/// entry only.
class LibraryEntryStatsRowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The page's state.
    Q_PROPERTY(
        LibraryEntryNavigatorController *controller READ controller WRITE setController NOTIFY controllerChanged FINAL)
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY entryIdChanged FINAL)
    /// The theme's secondary colour (the Lists tile's) and fixed primary colour (every inactive tile's).
    Q_PROPERTY(QColor secondaryColor READ secondaryColor WRITE setSecondaryColor NOTIFY changed FINAL)
    Q_PROPERTY(QColor inactiveColor READ inactiveColor WRITE setInactiveColor NOTIFY changed FINAL)
    /// The tiles in order, as {key, label, hasCount, count, active, color, icon, busy, tooltip}.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed FINAL)

public:
    /// Width under which five or more tiles stand in two rows.
    static constexpr qreal splitWidth = 640;

    explicit LibraryEntryStatsRowModel(QObject *parent = nullptr);

    LibraryEntryNavigatorController *controller() const { return _controller; }
    void setController(LibraryEntryNavigatorController *controller);
    int entryId() const { return _entryId; }
    void setEntryId(int id);
    QColor secondaryColor() const { return _secondary; }
    void setSecondaryColor(const QColor &color);
    QColor inactiveColor() const { return _inactive; }
    void setInactiveColor(const QColor &color);
    QVariantList tiles() const;
    bool signedIn() const;

    /// The number of tiles in each row for `tileCount` tiles in `width`: one row, or ceil(n / 2) and the rest.
    static QList<int> rowSizes(int tileCount, qreal width);
    /// rowSizes for QML.
    Q_INVOKABLE QVariantList rowSizesFor(int tileCount, qreal width) const;
    /// What a tap on a tile's count does: "members", "reviews", "watches", "toggle", "lists" or "" (nothing).
    Q_INVOKABLE QString countAction(const QString &key) const;
    /// What a tap on a tile's icon does; nothing while the tile is busy.
    Q_INVOKABLE QString iconAction(const QString &key) const;
    /// Runs the action of a tap: toggles and sheets here; "reviews" asks the sheet through `reviewsRequested`.
    /// `context` is the item the sheets open from.
    Q_INVOKABLE void run(const QString &action, const QString &key, QQuickItem *context);

Q_SIGNALS:
    void controllerChanged();
    void entryIdChanged();
    void changed();
    /// The sheet should bring the review thread into view.
    void reviewsRequested();

private:
    bool tileBusy(const QString &key) const;

    QPointer<LibraryEntryNavigatorController> _controller;
    int _entryId = 0;
    QColor _secondary;
    QColor _inactive;
};
