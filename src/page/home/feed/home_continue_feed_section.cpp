/*
 * Loads the current user's resume points and turns them into feed rows. An answer is split in two:
 * the points that have a media URL stay here, and the whole answer goes to takeCards, from which
 * cardOf later finds each point's card. Rows and neighbours are both built through cardOf, so they
 * show the same entry for a point.
 */
#include "page/home/feed/home_continue_feed_section.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "utils/library_entry_viewer_title.h"

using namespace Qt::StringLiterals;

HomeFeedSection::Gate HomeContinueFeedSection::gate() const
{
    return AppState::instance().currentUser().id <= 0 ? Gate::Skip : Gate::Ask;
}

QCoro::Task<QVariantMap> HomeContinueFeedSection::request() const
{
    return ReelmondeApi::getMediaplayerProgressBundle();
}

bool HomeContinueFeedSection::read(const QVariantMap &answer)
{
    QList<PlaybackProgress> items;
    for (const QVariant &value : answer.value(u"progress"_s).toList()) {
        const auto point = value.value<PlaybackProgress>();
        // The trim is for the test only: a URL of blanks drops the point, while a kept point
        // retains its URL as received, so whoever uses it must trim it.
        if (!point.localUrl.trimmed().isEmpty())
            items.append(point);
    }
    _items = items;
    takeCards(answer);
    return true;
}

void HomeContinueFeedSection::raiseBusy(Mode mode)
{
    // The points held before the load decide the mark. With an empty row, a mode other than Plain
    // sets neither mark.
    if (!_items.isEmpty())
        _refreshing = true;
    else if (mode == Mode::Plain)
        setLoading(true);
    Q_EMIT busyChanged();
}

void HomeContinueFeedSection::lowerBusy()
{
    // Clears both marks, because _items may have changed since raiseBusy chose one.
    _refreshing = false;
    setLoading(false);
    Q_EMIT busyChanged();
}

LibraryEntry HomeContinueFeedSection::cardOf(const PlaybackProgress &point) const
{
    if (std::optional<LibraryEntry> found = card(point.entryId))
        return *found;
    LibraryEntry saved;
    saved.id = point.entryId;
    saved.title = point.title;
    saved.thumbnailUrl = point.thumb;
    return saved;
}

QList<HomeFeedRowModel::Row> HomeContinueFeedSection::rowsOfItems() const
{
    QList<HomeFeedRowModel::Row> rows;
    for (const PlaybackProgress &point : _items) {
        const LibraryEntry entry = cardOf(point);
        QString suffix;
        if (showEpisodeRefForLibraryContentType(entry.contentType))
            suffix = displayEpisodeRefForUi(point.epRef);
        rows.append({QVariantMap {{u"progress"_s, QVariant::fromValue(point)},
                                  {u"titleSuffix"_s, suffix},
                                  {u"entryId"_s, point.entryId}},
                     QVariant::fromValue(entry)});
    }
    return rows;
}

QList<LibraryEntry> HomeContinueFeedSection::neighbours() const
{
    QList<LibraryEntry> entries;
    for (const PlaybackProgress &point : _items) {
        if (point.entryId > 0)
            entries.append(cardOf(point));
    }
    return entries;
}
