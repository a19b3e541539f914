/*
 * Builds the stats row of one entry for QML from a fixed table of tiles and the list state held by
 * the controller's list actions. Nothing is cached: `tiles()` reads that state anew on each call,
 * and `changed()` is the one signal that makes bindings read again, whether the cause is the
 * entry, a colour, the controller or the sign-in. A tap takes two steps: `countAction` or
 * `iconAction` turns the tile's key into an action name, and `run` carries that name out. `run`
 * does nothing until a controller and an entry id above 0 are set.
 */
#include "page/entry/hero/library_entry_stats_row_model.h"

#include "core/app_state.h"
#include "generated/s.h"
#include "widget/entry/library_entry_custom_lists_sheet.h"
#include "widget/entry/library_entry_list_members_sheet.h"
#include "widget/entry/library_entry_watched_sheet.h"
#include "widget/tile/library_entry_list_badges.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct TileSpec
{
    // Identifies the tile to QML and in every branch below. For likes, favorites and watchlist it
    // is also the list name handed to the list actions, so renaming one here changes what they are
    // asked for.
    QStringView key;
    /// The badge key of the tile's colour.
    QStringView colourKey;
    // The texts are held as member pointers and called on `S::current()` in `tiles()`, so the
    // static table fixes no wording when it is built.
    QString (S::*label)() const;
    QStringView icon;
    QStringView iconActive;
    QString (S::*tooltipActive)() const;
    QString (S::*tooltipInactive)() const;
};

// The order here is the order on screen. The colour key may differ from the key, as "reviewed"
// does for "reviews"; the Lists tile's colour key is not read, since `tiles()` gives that tile the
// secondary colour.
const TileSpec tileSpecs[] = {
    {u"watched", u"watched", &S::entryListWatched, u"visibility", u"visibility_filled",
     &S::entryListActionAlreadyWatched, &S::entryListActionMarkWatched},
    {u"reviews", u"reviewed", &S::entryListReviews, u"rate_review", u"rate_review_filled",
     &S::entryListActionAlreadyReviewed, &S::entryListActionAddReview},
    {u"likes", u"likes", &S::entryListLikes, u"favorite_border", u"favorite", &S::entryListActionAlreadyLiked,
     &S::entryListActionMarkLike},
    {u"favorites", u"favorites", &S::entryListFavorites, u"star_border", u"star", &S::entryListActionAlreadyFavorite,
     &S::entryListActionMarkFavorite},
    {u"watchlist", u"watchlist", &S::entryListWatchlist, u"bookmark_border", u"bookmark",
     &S::entryListActionAlreadyWatchlist, &S::entryListActionMarkWatchlist},
    {u"lists", u"", &S::entryListMyListsButton, u"playlist_check_circle_outline", u"playlist_check_circle",
     &S::entryListActionInMyLists, &S::entryListActionOpenMyLists},
};

// The lists a member joins or leaves with one tap on the icon. Watched and Lists go through a
// sheet instead, so `tileBusy` is false for them.
bool isToggledList(const QString &key)
{
    return key == u"likes"_s || key == u"favorites"_s || key == u"watchlist"_s;
}

} // namespace

LibraryEntryStatsRowModel::LibraryEntryStatsRowModel(QObject *parent)
    : QObject(parent)
{
    // Sign-in decides whether Lists is shown and what the taps do, so a token change has to
    // refresh the whole row.
    if (AppState *state = AppState::current())
        connect(state, &AppState::authTokenChanged, this, &LibraryEntryStatsRowModel::changed);
}

void LibraryEntryStatsRowModel::setController(LibraryEntryNavigatorController *controller)
{
    if (_controller == controller)
        return;
    // Without this the previous controller would keep raising `changed()` here for as long as it
    // lives.
    if (_controller)
        _controller->disconnect(this);
    _controller = controller;
    if (_controller) {
        // `_entryId` is read when the signal arrives, not when it is connected, so `setEntryId`
        // needs no new connection.
        connect(_controller, &LibraryEntryNavigatorController::entryDataChanged, this, [this](int entryId) {
            if (entryId == _entryId)
                Q_EMIT changed();
        });
    }
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

void LibraryEntryStatsRowModel::setEntryId(int id)
{
    if (_entryId == id)
        return;
    _entryId = id;
    Q_EMIT entryIdChanged();
    // `tiles` notifies through `changed`, not `entryIdChanged`, so both signals are needed.
    Q_EMIT changed();
}

void LibraryEntryStatsRowModel::setSecondaryColor(const QColor &color)
{
    if (_secondary == color)
        return;
    _secondary = color;
    // The colours are written into the tile maps, so a new colour makes the maps already read out
    // of date.
    Q_EMIT changed();
}

void LibraryEntryStatsRowModel::setInactiveColor(const QColor &color)
{
    if (_inactive == color)
        return;
    _inactive = color;
    Q_EMIT changed();
}

bool LibraryEntryStatsRowModel::signedIn() const
{
    return AppState::hasMemberSession();
}

bool LibraryEntryStatsRowModel::tileBusy(const QString &key) const
{
    // The order of the tests matters: the controller must be known to exist before its list
    // actions are asked, and a visitor's tile is never busy.
    return _controller && isToggledList(key) && signedIn() && _controller->listActions()->isTileBusy(_entryId, key);
}

QVariantList LibraryEntryStatsRowModel::tiles() const
{
    S *s = S::current();
    // Without a controller the tiles are still listed, with default stats and with `actions` null;
    // that is why each use below tests it first.
    const EntryListActions *actions = _controller ? _controller->listActions() : nullptr;
    const EntryListStats stats = actions ? actions->entryListStatsForUi(_entryId) : EntryListStats();
    const bool member = signedIn();
    QVariantList tiles;
    for (const TileSpec &spec : tileSpecs) {
        const QString key = spec.key.toString();
        if (key == u"lists"_s && !member)
            continue;
        bool active = false;
        int count = 0;
        if (key == u"watched"_s) {
            active = actions && actions->entryHasWatches(_entryId);
            count = stats.watched;
        } else if (key == u"reviews"_s) {
            active = stats.viewerHasReview;
            count = stats.reviews;
        } else if (key == u"lists"_s) {
            // `count` stays 0 here, and `hasCount` is false for this key so that the 0 is not
            // taken for a real count.
            active = actions && actions->entryInCustomList(_entryId);
        } else {
            active = actions && actions->entryContainsSystemList(_entryId, key);
            // Watchlist is the fall-through case: a new key in the table without a branch of its
            // own would show the watchlist count.
            count = key == u"likes"_s ? stats.likes : key == u"favorites"_s ? stats.favorites : stats.watchlist;
        }
        const QColor activeColour = key == u"lists"_s
            ? _secondary
            : LibraryEntryListBadges::entryListThumbColor(spec.colourKey.toString(), _secondary);
        tiles.append(QVariantMap {{u"key"_s, key},
                                  {u"label"_s, (s->*spec.label)()},
                                  {u"hasCount"_s, key != u"lists"_s},
                                  {u"count"_s, count},
                                  {u"active"_s, active},
                                  {u"color"_s, active ? activeColour : _inactive},
                                  {u"icon"_s, (active ? spec.iconActive : spec.icon).toString()},
                                  {u"busy"_s, tileBusy(key)},
                                  {u"tooltip"_s, active ? (s->*spec.tooltipActive)() : (s->*spec.tooltipInactive)()}});
    }
    return tiles;
}

// Halves are rounded up, so the first row is never the shorter one: at width 500, 5 tiles give {3,
// 2} and 6 give {3, 3}. Four tiles stay in one row at any width, and so does any number at exactly
// `splitWidth`.
QList<int> LibraryEntryStatsRowModel::rowSizes(int tileCount, qreal width)
{
    if (tileCount < 5 || width >= splitWidth)
        return {tileCount};
    const int first = (tileCount + 1) / 2;
    return {first, tileCount - first};
}

QVariantList LibraryEntryStatsRowModel::rowSizesFor(int tileCount, qreal width) const
{
    QVariantList sizes;
    for (const int size : rowSizes(tileCount, width))
        sizes.append(size);
    return sizes;
}

// Unlike the icon, the count still answers while the tile is busy, because none of its actions
// toggles anything. Any key not named here gives "members".
QString LibraryEntryStatsRowModel::countAction(const QString &key) const
{
    if (key == u"reviews"_s)
        return u"reviews"_s;
    if (key == u"lists"_s)
        return signedIn() ? u"lists"_s : QString();
    return u"members"_s;
}

QString LibraryEntryStatsRowModel::iconAction(const QString &key) const
{
    // Tested first, so that a second tap cannot start another toggle while one is under way.
    if (tileBusy(key))
        return {};
    if (key == u"reviews"_s)
        return u"reviews"_s;
    // A visitor has no state of their own to change: the icon shows who is in the group.
    if (!signedIn())
        return key == u"lists"_s ? QString() : u"members"_s;
    if (key == u"watched"_s)
        return u"watches"_s;
    if (key == u"lists"_s)
        return u"lists"_s;
    return isToggledList(key) ? u"toggle"_s : QString();
}

// `key` matters only to "members" and "toggle". An empty or unknown action falls through all the
// branches and does nothing, so the result of `countAction` or `iconAction` can be passed on as it
// is.
void LibraryEntryStatsRowModel::run(const QString &action, const QString &key, QQuickItem *context)
{
    if (!_controller || _entryId < 1)
        return;
    EntryListActions *actions = _controller->listActions();
    const int entryId = _entryId;
    // The sheets' callbacks may run after the list actions are gone, so they hold a guarded
    // pointer. They also hold a copy of the id, so a change is reported for the entry the sheet
    // was opened for, even if the row has since moved to another.
    QPointer<EntryListActions> guard(actions);
    if (action == u"members"_s) {
        showLibraryEntryListMembersSheet(context, key, entryId);
    } else if (action == u"reviews"_s) {
        Q_EMIT reviewsRequested();
    } else if (action == u"toggle"_s) {
        // Sign-in and busy state are tested in `iconAction`, not again here.
        actions->toggleEntryList(entryId, key);
    } else if (action == u"watches"_s) {
        showLibraryEntryWatchedSheet(context, entryId, [guard, entryId] {
            if (guard)
                guard->onEntryWatchesChanged(entryId);
        });
    } else if (action == u"lists"_s) {
        showLibraryEntryCustomListsSheet(context, entryId, [guard, entryId] {
            if (guard)
                guard->reloadEntryUserLists(entryId);
        });
    }
}
