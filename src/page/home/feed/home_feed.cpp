#include "page/home/feed/home_feed.h"

#include "api/api_result_view.h"
#include "api/media/reelmonde_server_stream_access.h"
#include "api/reelmonde_api.h"
#include "api/reelmonde_home_feeds_api.h"
#include "api/reelmonde_members_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "core/json_read.h"
#include "core/reelmonde_server_stream_url.h"
#include "generated/s.h"
#include "shell/app_navigation.h"
#include "shell/app_router.h"
#include "shell/app_routes.h"
#include "shell/shell_services.h"
#include "utils/library_entry_viewer_title.h"
#include "widget/kit/ui_kit.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QQmlEngine>
#include <QUrl>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<QStringView, 5> popularPeriods {u"today", u"week7", u"month", u"year", u"all"};

bool isPopularPeriod(const QString &period)
{
    return std::ranges::find(popularPeriods, period) != popularPeriods.end();
}

const ReelmondeUser &currentMember()
{
    return AppState::instance().currentUser();
}

QHash<int, LibraryEntry> entriesOf(const QVariantMap &answer)
{
    QHash<int, LibraryEntry> entries;
    const QVariantMap cards = answer.value(u"entries"_s).toMap();
    for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
        const auto card = it.value().value<LibraryEntry>();
        const int id = card.id > 0 ? card.id : it.key().toInt();
        if (id > 0)
            entries.insert(id, card);
    }
    return entries;
}

// A row's number as the site may send it: an integer, a real (truncated) or a text.
int rowInt(const QJsonObject &row, QStringView key)
{
    return looseInt(row.value(key));
}

QString rowText(const QJsonObject &row, QStringView key)
{
    return textIfText(row, key).value_or(QString()).trimmed();
}

QVariantMap recentItemMap(const HomeFeed::RecentWatchingItem &item, const std::optional<LibraryEntry> &card)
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
    if (item.episodeRef && card && showEpisodeRefForLibraryContentType(card->contentType))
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

HomeFeed::RecentWatchingItem recentItemOf(const QJsonObject &row, bool watched)
{
    HomeFeed::RecentWatchingItem item;
    QJsonValue id = row.value(u"post_id");
    if (watched && (id.isUndefined() || id.isNull()))
        id = row.value(u"entry_id");
    item.entryId = looseInt(id);
    item.userId = rowInt(row, u"user_id");
    item.username = rowText(row, u"username");
    item.avatarUrl = rowText(row, u"avatar_url");
    item.displayName = rowText(row, u"display_name");
    item.timestamp = rowText(row, watched ? u"watched_at" : u"updated_at");
    item.isWatched = watched;
    if (const std::optional<QString> episodeRef = textIfText(row, u"episode_ref"); !watched && episodeRef)
        item.episodeRef = episodeRef->trimmed();
    return item;
}

int entryIdOf(const QVariant &item)
{
    return looseInt(QJsonValue::fromVariant(item.toMap().value(u"entry_id"_s)));
}

} // namespace

HomeFeed::HomeFeed(QObject *parent)
    : QObject(parent)
{
    for (HomeFeedRowModel &model : _rows)
        QJSEngine::setObjectOwnership(&model, QJSEngine::CppOwnership);
    _refreshTimer.setInterval(defaultRefreshInterval);
    connect(&_refreshTimer, &QTimer::timeout, this, &HomeFeed::tick);
}

// The timer dies with the feed; loads in flight find the feed gone and apply nothing.
HomeFeed::~HomeFeed() = default;

void HomeFeed::componentComplete()
{
    if (QQmlEngine *engine = qmlEngine(this)) {
        ShellServices *shell = ShellServices::fromEngine(engine);
        if (!_router)
            _router = shell->router();
        if (!_navigation)
            _navigation = shell->navigation();
        if (!_kit)
            _kit = UiKit::of(engine);
    }
    start();
}

void HomeFeed::start()
{
    refreshUnreadNotifications();
    refreshUnreadMessages();
    loadContinueWatching();
    loadForYouRecommendations();
    loadPopularWatches();
    loadRecentWatching();
    loadRecentWatched();
    loadOnlineUsers();
    _refreshTimer.start();
}

// The process-wide catalogue answers in the current language; the locale name only ties bindings to it.
QString HomeFeed::popularPeriodLabel(const QString &period, const QString &)
{
    const S &s = *S::current();
    if (period == u"today")
        return s.homePopularPeriodToday();
    if (period == u"month")
        return s.homePopularPeriodMonth();
    if (period == u"year")
        return s.homePopularPeriodYear();
    if (period == u"all")
        return s.homePopularPeriodAll();
    return s.homePopularPeriodWeek7();
}

QString HomeFeed::userScopeLabel(const QString &scope, const QString &)
{
    return scope == u"following" ? S::current()->userScopeFollowing() : S::current()->userScopeAll();
}

QString HomeFeed::badgeText(int count)
{
    if (count < 1)
        return {};
    return count < 10 ? QString::number(count) : u"9+"_s;
}

void HomeFeed::setBusy(Section section, bool busy)
{
    if (_busy[int(section)] == busy)
        return;
    _busy[int(section)] = busy;
    Q_EMIT busyChanged();
}

void HomeFeed::tick()
{
    refreshUnreadMessages();
    refreshUnreadNotifications();
    ++_refreshTickCount;
    Q_EMIT countsChanged();
    if (_refreshTickCount % 3 == 0)
        loadOnlineUsers(true);
}

QCoro::Task<> HomeFeed::refreshUnreadNotifications()
{
    QPointer<HomeFeed> self(this);
    QCoro::Task<int> request = ReelmondeHomeFeedsApi::getUnreadNotificationsCount();
    const int count = co_await std::move(request);
    if (!self || _unreadNotificationsCount == count)
        co_return;
    _unreadNotificationsCount = count;
    Q_EMIT countsChanged();
}

QCoro::Task<> HomeFeed::refreshUnreadMessages()
{
    QPointer<HomeFeed> self(this);
    QCoro::Task<int> request = ReelmondeApi::getUnreadMessagesCount();
    const int count = co_await std::move(request);
    if (!self || _unreadMessagesCount == count)
        co_return;
    _unreadMessagesCount = count;
    Q_EMIT countsChanged();
}

QCoro::Task<> HomeFeed::loadContinueWatching(bool soft)
{
    if (currentMember().id <= 0)
        co_return;
    QPointer<HomeFeed> self(this);
    const quint64 serial = nextSerial(Section::Continue);
    const bool hadRows = !_continueItems.isEmpty();
    if (hadRows)
        _continueRefreshing = true;
    else if (!soft)
        _continueLoading = true;
    Q_EMIT busyChanged();
    QCoro::Task<QVariantMap> request = ReelmondeApi::getMediaplayerProgressBundle();
    const QVariantMap answer = co_await std::move(request);
    if (!self || !isLatest(Section::Continue, serial))
        co_return;
    QList<PlaybackProgress> items;
    for (const QVariant &value : answer.value(u"progress"_s).toList()) {
        const auto point = value.value<PlaybackProgress>();
        if (!point.localUrl.trimmed().isEmpty())
            items.append(point);
    }
    _continueItems = items;
    _entries[int(Section::Continue)] = entriesOf(answer);
    _continueLoading = false;
    _continueRefreshing = false;
    republish(Section::Continue);
    Q_EMIT busyChanged();
}

QCoro::Task<> HomeFeed::loadForYouRecommendations(bool soft)
{
    const quint64 serial = nextSerial(Section::ForYou);
    if (currentMember().id <= 0 || !AppState::hasMemberSession()) {
        _forYouEntryIds.clear();
        _entries[int(Section::ForYou)].clear();
        republish(Section::ForYou);
        setBusy(Section::ForYou, false);
        co_return;
    }
    QPointer<HomeFeed> self(this);
    if (!soft || !_forYouEntryIds.isEmpty())
        setBusy(Section::ForYou, true);
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::getUserRecommendations();
    const QVariantMap answer = co_await std::move(request);
    if (!self || !isLatest(Section::ForYou, serial))
        co_return;
    QList<int> ids;
    for (const QVariant &item : answer.value(u"items"_s).toList()) {
        if (const int id = entryIdOf(item); id > 0)
            ids.append(id);
    }
    _forYouEntryIds = ids;
    _entries[int(Section::ForYou)] = entriesOf(answer);
    republish(Section::ForYou);
    setBusy(Section::ForYou, false);
}

QCoro::Task<> HomeFeed::loadPopularWatches(bool soft)
{
    QPointer<HomeFeed> self(this);
    const quint64 serial = nextSerial(Section::Popular);
    if (!soft || !_popularItems.isEmpty())
        setBusy(Section::Popular, true);
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::getCommunityPopularEntries(_popularPeriod);
    const QVariantMap answer = co_await std::move(request);
    if (!self || !isLatest(Section::Popular, serial))
        co_return;
    QList<PopularWatchItem> items;
    for (const QVariant &item : answer.value(u"items"_s).toList()) {
        const int id = entryIdOf(item);
        if (id >= 1)
            items.append({id, looseInt(QJsonValue::fromVariant(item.toMap().value(u"watch_count"_s)))});
    }
    _popularItems = items;
    _entries[int(Section::Popular)] = entriesOf(answer);
    const QString period = answer.value(u"period"_s).toString().trimmed();
    if (isPopularPeriod(period) && period != _popularPeriod) {
        _popularPeriod = period;
        Q_EMIT choicesChanged();
    }
    republish(Section::Popular);
    setBusy(Section::Popular, false);
}

QCoro::Task<> HomeFeed::loadRecentWatching(bool soft)
{
    co_await loadRecent(Section::RecentWatching, soft);
}

QCoro::Task<> HomeFeed::loadRecentWatched(bool soft)
{
    co_await loadRecent(Section::RecentWatched, soft);
}

QCoro::Task<> HomeFeed::loadRecent(Section section, bool soft)
{
    if (currentMember().id <= 0)
        co_return;
    QPointer<HomeFeed> self(this);
    const bool watched = section == Section::RecentWatched;
    QList<RecentWatchingItem> &items = watched ? _recentWatchedItems : _recentWatchingItems;
    const quint64 serial = nextSerial(section);
    if (!soft || !items.isEmpty())
        setBusy(section, true);
    const QString scope = watched ? _recentWatchedUserScope : _recentWatchingUserScope;
    QCoro::Task<QVariantMap> request = watched ? ReelmondeApi::getCommunityRecentWatchesBundle(scope)
                                               : ReelmondeApi::getMediaplayerRecentBundle(scope);
    const QVariantMap answer = co_await std::move(request);
    if (!self || !isLatest(section, serial))
        co_return;
    QList<RecentWatchingItem> rows;
    for (const QVariant &row : answer.value(u"rows"_s).toList()) {
        RecentWatchingItem item = recentItemOf(QJsonObject::fromVariantMap(row.toMap()), watched);
        if (item.entryId >= 1)
            rows.append(item);
    }
    QList<RecentWatchingItem> &target = watched ? _recentWatchedItems : _recentWatchingItems;
    target = rows;
    _entries[int(section)] = entriesOf(answer);
    republish(section);
    setBusy(section, false);
}

QCoro::Task<> HomeFeed::loadOnlineUsers(bool silent, bool soft)
{
    QPointer<HomeFeed> self(this);
    const quint64 serial = nextSerial(Section::Online);
    if (!silent && (!soft || !_onlineUsers.isEmpty()))
        setBusy(Section::Online, true);
    QCoro::Task<QVariantMap> request = ReelmondeMembersApi::getCommunityOnlineUsers();
    const QVariantMap answer = co_await std::move(request);
    if (!self || !isLatest(Section::Online, serial))
        co_return;
    // A failed answer keeps the members shown.
    if (ApiResultView(answer).ok()) {
        QList<ReelmondeUser> users;
        for (const QVariant &user : answer.value(u"users"_s).toList())
            users.append(user.value<ReelmondeUser>());
        _onlineUsers = users;
        republish(Section::Online);
    }
    setBusy(Section::Online, false);
}

QCoro::Task<> HomeFeed::refreshHomeSections(bool soft)
{
    QCoro::Task<> continueLoad = loadContinueWatching(soft);
    QCoro::Task<> forYouLoad = loadForYouRecommendations(soft);
    QCoro::Task<> popularLoad = loadPopularWatches(soft);
    QCoro::Task<> watchingLoad = loadRecentWatching(soft);
    QCoro::Task<> watchedLoad = loadRecentWatched(soft);
    QCoro::Task<> onlineLoad = loadOnlineUsers(false, soft);
    co_await std::move(continueLoad);
    co_await std::move(forYouLoad);
    co_await std::move(popularLoad);
    co_await std::move(watchingLoad);
    co_await std::move(watchedLoad);
    co_await std::move(onlineLoad);
}

void HomeFeed::refresh(bool soft)
{
    refreshThenNotify(soft);
}

QCoro::Task<> HomeFeed::refreshThenNotify(bool soft)
{
    QPointer<HomeFeed> self(this);
    QCoro::Task<> all = refreshHomeSections(soft);
    co_await std::move(all);
    if (self)
        Q_EMIT self->refreshFinished();
}

void HomeFeed::refreshAfterPlayerFromHome()
{
    loadContinueWatching();
}

void HomeFeed::reload(int which)
{
    if (which & int(Reload::Continue))
        loadContinueWatching();
    if (which & int(Reload::ForYou))
        loadForYouRecommendations();
    if (which & int(Reload::Popular))
        loadPopularWatches();
    if (which & int(Reload::RecentWatching))
        loadRecentWatching();
    if (which & int(Reload::RecentWatched))
        loadRecentWatched();
}

void HomeFeed::choosePopularPeriod(const QString &period)
{
    if (busy(Section::Popular) || period == _popularPeriod || !isPopularPeriod(period))
        return;
    _popularPeriod = period;
    Q_EMIT choicesChanged();
    loadPopularWatches();
}

void HomeFeed::chooseRecentWatchingUserScope(const QString &scope)
{
    if ((scope != u"all" && scope != u"following") || scope == _recentWatchingUserScope
        || busy(Section::RecentWatching))
        return;
    _recentWatchingUserScope = scope;
    Q_EMIT choicesChanged();
    loadRecentWatching();
}

void HomeFeed::chooseRecentWatchedUserScope(const QString &scope)
{
    if ((scope != u"all" && scope != u"following") || scope == _recentWatchedUserScope || busy(Section::RecentWatched))
        return;
    _recentWatchedUserScope = scope;
    Q_EMIT choicesChanged();
    loadRecentWatched();
}

LibraryEntry HomeFeed::cardOrBareEntry(Section section, int entryId) const
{
    const QHash<int, LibraryEntry> &entries = _entries[int(section)];
    if (const auto it = entries.constFind(entryId); it != entries.cend())
        return it.value();
    LibraryEntry bare;
    bare.id = entryId;
    return bare;
}

void HomeFeed::republish(Section section)
{
    QList<HomeFeedRowModel::Row> rows;
    switch (section) {
    case Section::Continue:
        for (const PlaybackProgress &point : std::as_const(_continueItems)) {
            const auto &entries = _entries[int(section)];
            const auto found = entries.constFind(point.entryId);
            LibraryEntry card;
            if (found != entries.cend()) {
                card = found.value();
            } else {
                // Without its card the row keeps the title and poster it saved.
                card.id = point.entryId;
                card.title = point.title;
                card.thumbnailUrl = point.thumb;
            }
            QString suffix;
            if (showEpisodeRefForLibraryContentType(card.contentType))
                suffix = displayEpisodeRefForUi(point.epRef);
            rows.append({QVariantMap {{u"progress"_s, QVariant::fromValue(point)},
                                      {u"titleSuffix"_s, suffix},
                                      {u"entryId"_s, point.entryId}},
                         QVariant::fromValue(card)});
        }
        break;
    case Section::ForYou:
        for (int id : std::as_const(_forYouEntryIds))
            rows.append({QVariantMap {{u"entryId"_s, id}}, QVariant::fromValue(cardOrBareEntry(section, id))});
        break;
    case Section::Popular:
        for (const PopularWatchItem &item : std::as_const(_popularItems))
            rows.append({QVariantMap {{u"entryId"_s, item.entryId},
                                      {u"watchText"_s, S::current()->homePopularWatchCount(item.watchCount)}},
                         QVariant::fromValue(cardOrBareEntry(section, item.entryId))});
        break;
    case Section::RecentWatching:
    case Section::RecentWatched: {
        const auto &items = section == Section::RecentWatched ? _recentWatchedItems : _recentWatchingItems;
        for (const RecentWatchingItem &item : items) {
            const auto &entries = _entries[int(section)];
            const auto found = entries.constFind(item.entryId);
            std::optional<LibraryEntry> card;
            if (found != entries.cend())
                card = found.value();
            rows.append({recentItemMap(item, card), QVariant::fromValue(cardOrBareEntry(section, item.entryId))});
        }
        break;
    }
    case Section::Online:
        for (const ReelmondeUser &user : std::as_const(_onlineUsers)) {
            const QString name = user.displayName.trimmed().isEmpty() ? user.username : user.displayName.trimmed();
            rows.append({QVariantMap {{u"user"_s, QVariant::fromValue(user)}, {u"name"_s, name}}, QVariant()});
        }
        break;
    }
    _rows[int(section)].replace(rows);
}

QList<LibraryEntry> HomeFeed::neighbours(Section section) const
{
    QList<LibraryEntry> entries;
    const auto add = [&entries](const LibraryEntry &entry) {
        if (entry.id > 0)
            entries.append(entry);
    };
    switch (section) {
    case Section::Continue:
        for (const PlaybackProgress &point : _continueItems) {
            LibraryEntry card = cardOrBareEntry(section, point.entryId);
            if (!_entries[int(section)].contains(point.entryId)) {
                card.title = point.title;
                card.thumbnailUrl = point.thumb;
            }
            add(card);
        }
        break;
    case Section::ForYou:
        for (int id : _forYouEntryIds)
            add(cardOrBareEntry(section, id));
        break;
    case Section::Popular:
        for (const PopularWatchItem &item : _popularItems)
            add(cardOrBareEntry(section, item.entryId));
        break;
    case Section::RecentWatching:
        for (const RecentWatchingItem &item : _recentWatchingItems)
            add(cardOrBareEntry(section, item.entryId));
        break;
    case Section::RecentWatched:
        for (const RecentWatchingItem &item : _recentWatchedItems)
            add(cardOrBareEntry(section, item.entryId));
        break;
    case Section::Online:
        break;
    }
    return entries;
}

std::optional<QVariant> HomeFeed::neighbourExtra(const QList<LibraryEntry> &entries, int index)
{
    if (entries.size() < 2)
        return std::nullopt;
    const int clamped = std::clamp(index, 0, int(entries.size()) - 1);
    LibraryEntryRouteExtra extra;
    extra.entry = QVariant::fromValue(entries.at(clamped));
    QVariantList list;
    for (const LibraryEntry &entry : entries)
        list.append(QVariant::fromValue(entry));
    extra.siblingEntries = list;
    extra.siblingIndex = clamped;
    return QVariant::fromValue(extra);
}

QCoro::Task<> HomeFeed::openEntry(Section section, int index, int reloads)
{
    int entryId = 0;
    switch (section) {
    case Section::Continue:
        entryId = _continueItems.value(index).entryId;
        break;
    case Section::ForYou:
        entryId = _forYouEntryIds.value(index);
        break;
    case Section::Popular:
        entryId = _popularItems.value(index).entryId;
        break;
    case Section::RecentWatching:
        entryId = _recentWatchingItems.value(index).entryId;
        break;
    case Section::RecentWatched:
        entryId = _recentWatchedItems.value(index).entryId;
        break;
    case Section::Online:
        break;
    }
    if (entryId < 1 || !_navigation)
        co_return;
    QPointer<HomeFeed> self(this);
    std::optional<LibraryEntryRouteExtra> extra;
    if (const std::optional<QVariant> value = neighbourExtra(neighbours(section), index))
        extra = value->value<LibraryEntryRouteExtra>();
    QCoro::Task<QVariant> page = _navigation->pushLibraryEntry(entryId, extra);
    co_await std::move(page);
    if (self)
        self->reload(reloads);
}

void HomeFeed::openContinueEntry(int index)
{
    openEntry(Section::Continue, index,
              int(Reload::Continue) | int(Reload::RecentWatching) | int(Reload::RecentWatched));
}

void HomeFeed::openForYouEntry(int index)
{
    openEntry(Section::ForYou, index, int(Reload::ForYou));
}

void HomeFeed::openPopularEntry(int index)
{
    openEntry(Section::Popular, index, int(Reload::Popular));
}

void HomeFeed::openRecentWatchingEntry(int index)
{
    openEntry(Section::RecentWatching, index,
              int(Reload::Continue) | int(Reload::RecentWatching) | int(Reload::RecentWatched));
}

void HomeFeed::openRecentWatchedEntry(int index)
{
    openEntry(Section::RecentWatched, index, int(Reload::RecentWatched));
}

void HomeFeed::openOnlineUser(int index)
{
    if (index < 0 || index >= _onlineUsers.size() || !_navigation)
        return;
    const ReelmondeUser &user = _onlineUsers.at(index);
    if (user.username.trimmed().isEmpty())
        return;
    PublicProfileRouteExtra extra;
    extra.user = QVariant::fromValue(user);
    _navigation->pushPublicProfile(user.username, extra);
}

void HomeFeed::openRecentWatchingUser(int index)
{
    if (index >= 0 && index < _recentWatchingItems.size())
        openRecentUser(_recentWatchingItems.at(index));
}

void HomeFeed::openRecentWatchedUser(int index)
{
    if (index >= 0 && index < _recentWatchedItems.size())
        openRecentUser(_recentWatchedItems.at(index));
}

QCoro::Task<> HomeFeed::openRecentUser(RecentWatchingItem item)
{
    if (item.userId >= 1) {
        QCoro::Task<> page = navigateToPublicProfileById(_navigation, item.userId);
        co_await std::move(page);
        co_return;
    }
    if (item.username.isEmpty() || !_navigation)
        co_return;
    // No member record to carry: the profile loads by name on its first tab.
    PublicProfileRouteExtra extra;
    QCoro::Task<QVariant> page = _navigation->pushPublicProfile(item.username, extra);
    co_await std::move(page);
}

void HomeFeed::continuePlaying(int index)
{
    if (index >= 0 && index < _continueItems.size())
        continuePlayingRow(_continueItems.at(index));
}

QVariantMap HomeFeed::playerProperties(const PlaybackProgress &row, const std::optional<LibraryEntry> &card,
                                       const QString &url)
{
    const auto orNull
        = [](bool present, const QVariant &value) { return present ? value : QVariant::fromValue(nullptr); };
    return {{u"mediaUrl"_s, url},
            {u"metadataSourceUrl"_s, ReelmondeServerStreamUrl::toStreamUrl(url)},
            {u"episodeRef"_s, row.epRef.value_or(QString())},
            {u"title"_s, row.title},
            {u"thumbnailUrl"_s, row.thumb},
            {u"entryId"_s, orNull(row.entryId >= 1, row.entryId)},
            {u"entry"_s, orNull(card.has_value(), card ? QVariant::fromValue(*card) : QVariant())},
            {u"contentType"_s, orNull(card.has_value(), card ? card->contentType : QString())},
            {u"episodePlaylist"_s, QVariant::fromValue(nullptr)},
            {u"initialPositionMs"_s, orNull(row.posMs > 0, row.posMs)},
            {u"knownDurationMs"_s, orNull(row.durMs >= 1, row.durMs)}};
}

QVariant HomeFeed::playerExitAction()
{
    QJSEngine *engine = qmlEngine(this);
    if (!engine)
        engine = qjsEngine(this);
    if (!engine)
        return {};
    if (!parent())
        QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QJSValue make
        = engine->evaluate(u"(function (feed) { return function () { feed.refreshAfterPlayerFromHome(); }; })"_s);
    return QVariant::fromValue(make.call({engine->newQObject(this)}));
}

QCoro::Task<> HomeFeed::continuePlayingRow(PlaybackProgress row)
{
    QPointer<HomeFeed> self(this);
    std::optional<LibraryEntry> card;
    if (const auto found = _entries[int(Section::Continue)].constFind(row.entryId);
        found != _entries[int(Section::Continue)].cend())
        card = found.value();
    const QString contentType = card ? card->contentType : QString();
    QCoro::Task<std::optional<QString>> resolving
        = ReelmondeServerStreamAccess::resolveContinuePlayUrl(contentType, row.entryId, row.localUrl.trimmed());
    const std::optional<QString> resolved = co_await std::move(resolving);
    if (!self || !_navigation)
        co_return;
    // Only a web address reaches the player: a file, an edit list or any other scheme opens the entry.
    const QUrl url(resolved.value_or(QString()));
    const QString scheme = url.scheme().toLower();
    if (resolved && !resolved->isEmpty() && url.isValid() && (scheme == u"http" || scheme == u"https")
        && !url.host().isEmpty()) {
        QVariantMap properties = playerProperties(row, card, *resolved);
        properties.insert(u"onExit"_s, playerExitAction());
        _navigation->pushPlayerPage(properties);
        co_return;
    }
    if (row.entryId > 0)
        _navigation->pushLibraryEntry(row.entryId);
}

void HomeFeed::dismissProgress(int index)
{
    if (index >= 0 && index < _continueItems.size())
        dismissRow(_continueItems.at(index));
}

QCoro::Task<> HomeFeed::dismissRow(PlaybackProgress row)
{
    if (row.entryId < 1 || !_kit)
        co_return;
    QPointer<HomeFeed> self(this);
    const S &s = *S::current();
    DialogRequest *question
        = _kit->showConfirmDialogGlobal(s.continueWatchingRemoveConfirmMessage(),
                                        s.continueWatchingRemoveConfirmTitle(), s.continueWatchingRemove(), true);
    QCoro::Task<QVariant> answer = question->result();
    const QVariant confirmed = co_await std::move(answer);
    if (!self || confirmed != QVariant(true))
        co_return;
    // The answer is not looked at: after the reloads the row shows whether it went.
    QCoro::Task<QVariantMap> removal = ReelmondeApi::deleteMediaplayerProgress(row.entryId, row.epRef);
    co_await std::move(removal);
    if (self)
        self->reload(int(Reload::Continue) | int(Reload::RecentWatching) | int(Reload::RecentWatched));
}

void HomeFeed::openConversations()
{
    openCountingPage(true);
}

void HomeFeed::openNotifications()
{
    openCountingPage(false);
}

QCoro::Task<> HomeFeed::openCountingPage(bool messages)
{
    if (!_router || (!messages && !_navigation))
        co_return;
    QPointer<HomeFeed> self(this);
    // The conversations have a path of their own; the notifications are a page without one.
    QCoro::Task<QVariant> page
        = messages ? _router->push(AppRoutes::conversations) : _navigation->pushNotificationsPage();
    co_await std::move(page);
    if (!self)
        co_return;
    if (messages)
        self->refreshUnreadMessages();
    else
        self->refreshUnreadNotifications();
}
