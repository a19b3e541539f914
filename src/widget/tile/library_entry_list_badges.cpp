/*
 * Gives list keys their badge order and looks, and reports list changes in a snack bar. One table
 * of system lists is the source for rank, colour, icon and tooltip; a key it lacks counts as a
 * custom list and takes the fallbacks. badges() sorts the keys, then asks those lookups for each
 * one.
 */
#include "widget/tile/library_entry_list_badges.h"

#include "core/api_error_messages.h"
#include "generated/s.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Badge
{
    // The views point into string literals, which live as long as the program; a view of a
    // temporary string would dangle.
    QStringView key;
    QRgb color;
    QStringView icon;
    QString (S::*tooltip)() const;
};

// The position is the rank, so moving a line reorders the badges: "watched" is 0, "watchlist" is
// 4. The tooltip is a member pointer, so its text is fetched at each call and not when the table
// is built.
const std::array<Badge, 5> systemBadges {{
    {u"watched", 0xFF42A5F5, u"visibility", &S::entryListActionAlreadyWatched},
    {u"reviewed", 0xFFFF9800, u"rate_review", &S::entryListActionAlreadyReviewed},
    {u"likes", 0xFFEF5350, u"favorite", &S::entryListActionAlreadyLiked},
    {u"favorites", 0xFFFFB300, u"star", &S::entryListActionAlreadyFavorite},
    {u"watchlist", 0xFF66BB6A, u"bookmark", &S::entryListActionAlreadyWatchlist},
}};

// Must stay above the last table index, so that custom lists sort after the system ones.
constexpr int customRank = 100;

const Badge *systemBadge(const QString &key)
{
    const auto it = std::find_if(systemBadges.cbegin(), systemBadges.cend(),
                                 [&key](const Badge &badge) { return badge.key == key; });
    return it == systemBadges.cend() ? nullptr : &*it;
}

} // namespace

int LibraryEntryListBadges::entryListThumbBadgeRank(const QString &key)
{
    const Badge *badge = systemBadge(key);
    // The pointer leads into the table itself, so the subtraction gives the index: 2 for "likes".
    return badge ? int(badge - systemBadges.data()) : customRank;
}

QColor LibraryEntryListBadges::entryListThumbColor(const QString &key, const QColor &secondary)
{
    const Badge *badge = systemBadge(key);
    return badge ? QColor::fromRgba(badge->color) : secondary;
}

QString LibraryEntryListBadges::entryListThumbIcon(const QString &key)
{
    const Badge *badge = systemBadge(key);
    return badge ? badge->icon.toString() : u"playlist_add_check"_s;
}

QString LibraryEntryListBadges::entryListThumbTooltip(const QString &key)
{
    const Badge *badge = systemBadge(key);
    return (S::current()->*(badge ? badge->tooltip : &S::entryListActionInMyLists))();
}

QStringList LibraryEntryListBadges::sortEntryListKeysForThumb(const QStringList &keys)
{
    QStringList distinct;
    for (const QString &key : keys) {
        if (!distinct.contains(key))
            distinct.append(key);
    }
    std::sort(distinct.begin(), distinct.end(), [](const QString &a, const QString &b) {
        const int rankA = entryListThumbBadgeRank(a);
        const int rankB = entryListThumbBadgeRank(b);
        // Custom keys share one rank, so their text decides; std::sort alone would leave their
        // order open. For example "b", "likes", "a", "b" gives "likes", "a", "b".
        return rankA != rankB ? rankA < rankB : QString::compare(a, b) < 0;
    });
    return distinct;
}

QVariantList LibraryEntryListBadges::badges(const QStringList &keys, const QColor &secondary)
{
    QVariantList result;
    for (const QString &key : sortEntryListKeysForThumb(keys)) {
        result.append(QVariantMap {{u"key"_s, key},
                                   {u"color"_s, entryListThumbColor(key, secondary)},
                                   {u"icon"_s, entryListThumbIcon(key)},
                                   {u"tooltip"_s, entryListThumbTooltip(key)}});
    }
    return result;
}

void LibraryEntryListBadges::showToggleSnackBar(bool added, const QString &listName, bool success,
                                                const QString &errorMessage) const
{
    // Without a QML engine the kit is null, and the call below then shows nothing.
    QQmlEngine *engine = qmlEngine(this);
    showLibraryEntryListToggleSnackBar(engine ? UiKit::of(engine) : nullptr, added, listName, success, errorMessage);
}

void showLibraryEntryListToggleSnackBar(UiKit *kit, bool added, const QString &listName, bool success,
                                        const QString &errorMessage)
{
    if (!kit)
        return;
    S *s = S::current();
    if (success) {
        kit->showCustomSnackBar(added ? s->entryListToggleAdded(listName) : s->entryListToggleRemoved(listName), 1);
        return;
    }
    kit->showCustomSnackBar(userFacingErrorDetail(errorMessage, s->entryListToggleError()), -1);
}
