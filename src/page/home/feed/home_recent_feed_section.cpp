#include "page/home/feed/home_recent_feed_section.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "utils/library_entry_viewer_title.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A text of the row as the site may send it, trimmed.
QString rowText(const QJsonObject &row, QStringView key)
{
    return textIfText(row, key).value_or(QString()).trimmed();
}

} // namespace

HomeRecentFeedSection::HomeRecentFeedSection(bool watched, QObject *parent)
    : HomeFeedSection(parent)
    , _watched(watched)
{
}

void HomeRecentFeedSection::choose(const QString &scope)
{
    if ((scope != u"all" && scope != u"following") || scope == _userScope || loading())
        return;
    _userScope = scope;
    Q_EMIT userScopeChanged();
    load();
}

QString HomeRecentFeedSection::userScopeLabel(const QString &scope, const QString &)
{
    return scope == u"following" ? S::current()->userScopeFollowing() : S::current()->userScopeAll();
}

HomeFeedSection::Gate HomeRecentFeedSection::gate() const
{
    return AppState::instance().currentUser().id <= 0 ? Gate::Skip : Gate::Ask;
}

QCoro::Task<QVariantMap> HomeRecentFeedSection::request() const
{
    return _watched ? ReelmondeApi::getCommunityRecentWatchesBundle(_userScope)
                    : ReelmondeApi::getMediaplayerRecentBundle(_userScope);
}

HomeRecentFeedSection::Item HomeRecentFeedSection::itemOf(const QJsonObject &row) const
{
    Item item;
    QJsonValue id = row.value(u"post_id");
    if (_watched && (id.isUndefined() || id.isNull()))
        id = row.value(u"entry_id");
    item.entryId = looseInt(id);
    item.userId = looseInt(row.value(u"user_id"));
    item.username = rowText(row, u"username");
    item.avatarUrl = rowText(row, u"avatar_url");
    item.displayName = rowText(row, u"display_name");
    item.timestamp = rowText(row, _watched ? u"watched_at" : u"updated_at");
    item.isWatched = _watched;
    if (const std::optional<QString> episodeRef = textIfText(row, u"episode_ref"); !_watched && episodeRef)
        item.episodeRef = episodeRef->trimmed();
    return item;
}

bool HomeRecentFeedSection::read(const QVariantMap &answer)
{
    QList<Item> items;
    for (const QVariant &row : answer.value(u"rows"_s).toList()) {
        Item item = itemOf(QJsonObject::fromVariantMap(row.toMap()));
        if (item.entryId >= 1)
            items.append(item);
    }
    _items = items;
    takeCards(answer);
    return true;
}

QVariantMap HomeRecentFeedSection::itemMap(const Item &item) const
{
    const S &s = *S::current();
    QString time;
    if (!item.timestamp.isEmpty()) {
        const QString local = convertUtcToLocal(item.timestamp);
        const QDateTime parsed = QDateTime::fromString(local, Qt::ISODate);
        if (item.isWatched)
            time = formatDate(local);
        else if (parsed.isValid())
            time = formatMessageTimestamp(parsed);
        else
            time = formatDate(local, true);
    }
    QString suffix;
    const std::optional<LibraryEntry> entry = card(item.entryId);
    if (item.episodeRef && entry && showEpisodeRefForLibraryContentType(entry->contentType))
        suffix = displayEpisodeRefForUi(item.episodeRef);
    const QString initialName = item.username.isEmpty() ? item.displayName : item.username;
    return {{u"entryId"_s, item.entryId},
            {u"userId"_s, item.userId},
            {u"username"_s, item.username},
            {u"avatarUrl"_s, item.avatarUrl},
            {u"label"_s, item.displayName.isEmpty() ? s.membersLabel() : item.displayName},
            {u"initialName"_s, initialName.isEmpty() ? s.membersLabel() : initialName},
            {u"timeText"_s, time},
            {u"titleSuffix"_s, suffix}};
}

QList<HomeFeedRowModel::Row> HomeRecentFeedSection::rowsOfItems() const
{
    QList<HomeFeedRowModel::Row> rows;
    for (const Item &item : _items)
        rows.append({itemMap(item), QVariant::fromValue(cardOrBareEntry(item.entryId))});
    return rows;
}
