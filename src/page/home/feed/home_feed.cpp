/*
 * Drives the home page's sections and carries out the actions on their items. Once the QML
 * component is complete, the missing services are filled in, every section loads and the timer
 * starts. An action turns an index into an item and, where it must wait for a page, an address or
 * a dialog, continues in a coroutine, often ending in a reload of the sections it may have
 * changed. The feed can be destroyed during such a wait, so a QPointer to it is tested before its
 * members are used again.
 */
#include "page/home/feed/home_feed.h"

#include "api/media/reelmonde_server_stream_access.h"
#include "api/reelmonde_api.h"
#include "core/reelmonde_server_stream_url.h"
#include "generated/s.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/shell_services.h"
#include "widget/kit/ui_kit.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

HomeFeed::HomeFeed(QObject *parent)
    : QObject(parent)
{
    // The sections are members and die with the feed, so the JavaScript garbage collector must
    // never delete them.
    for (HomeFeedSection *section : sections())
        QJSEngine::setObjectOwnership(section, QJSEngine::CppOwnership);
    _refreshTimer.setInterval(defaultRefreshInterval);
    connect(&_refreshTimer, &QTimer::timeout, this, &HomeFeed::tick);
}

std::array<HomeFeedSection *, 6> HomeFeed::sections()
{
    return {&_continue, &_forYou, &_popular, &_recentWatching, &_recentWatched, &_online};
}

// The timer dies with the feed; loads in flight find the feed gone and apply nothing.
HomeFeed::~HomeFeed() = default;

void HomeFeed::componentComplete()
{
    // Without an engine the services stay as the setters left them, and the loads still start.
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

void HomeFeed::setUnreadCounts(HomeUnreadCounts *counts)
{
    if (_unreadCounts == counts)
        return;
    // The counts object is watched through a QPointer and not owned, so its users test it for null
    // first.
    _unreadCounts = counts;
    Q_EMIT unreadCountsChanged();
}

void HomeFeed::start()
{
    if (_unreadCounts)
        _unreadCounts->refresh();
    // A QCoro task starts running when it is called and is not cancelled when the returned object
    // is dropped, so the loads overlap and start does not wait for them.
    for (HomeFeedSection *section : sections())
        section->load();
    _refreshTimer.start();
}

void HomeFeed::tick()
{
    if (_unreadCounts)
        _unreadCounts->refresh();
    ++_refreshTickCount;
    Q_EMIT refreshTicked();
    // The counter was raised just above, so the online members reload on ticks 3, 6, 9 and so on:
    // every 90 seconds at the default interval.
    if (_refreshTickCount % 3 == 0)
        _online.load(HomeFeedSection::Mode::Silent);
}

QCoro::Task<> HomeFeed::refreshHomeSections(bool soft)
{
    const HomeFeedSection::Mode mode = soft ? HomeFeedSection::Mode::Soft : HomeFeedSection::Mode::Plain;
    // All six loads are started before the first co_await. Awaiting each call directly would run
    // them one after another, and the wait would be their sum instead of about the slowest one.
    QCoro::Task<> continueLoad = _continue.load(mode);
    QCoro::Task<> forYouLoad = _forYou.load(mode);
    QCoro::Task<> popularLoad = _popular.load(mode);
    QCoro::Task<> watchingLoad = _recentWatching.load(mode);
    QCoro::Task<> watchedLoad = _recentWatched.load(mode);
    QCoro::Task<> onlineLoad = _online.load(mode);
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
    // If the feed was destroyed while the loads ran, there is no object left to emit from.
    if (self)
        Q_EMIT self->refreshFinished();
}

void HomeFeed::refreshAfterPlayerFromHome()
{
    _continue.load();
}

void HomeFeed::reload(int which)
{
    // The argument is a sum of Reload bits. Opening a resume point passes 1 + 2 + 4 = 7, which
    // reloads continue watching and both recent rows and leaves the other two alone. The online
    // section has no bit.
    if (which & int(Reload::Continue))
        _continue.load();
    if (which & int(Reload::ForYou))
        _forYou.load();
    if (which & int(Reload::Popular))
        _popular.load();
    if (which & int(Reload::RecentWatching))
        _recentWatching.load();
    if (which & int(Reload::RecentWatched))
        _recentWatched.load();
}

std::optional<QVariant> HomeFeed::neighbourExtra(const QList<LibraryEntry> &entries, int index)
{
    if (entries.size() < 2)
        return std::nullopt;
    // The size check above guarantees a valid range for the clamp. In a list of three entries,
    // index 9 becomes 2 and index -1 becomes 0.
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

QCoro::Task<> HomeFeed::openEntry(HomeFeedSection *section, int index, int reloads)
{
    const int entryId = section->entryIdAt(index);
    if (entryId < 1 || !_navigation)
        co_return;
    QPointer<HomeFeed> self(this);
    // The neighbours are collected before the page opens, so a reload meanwhile does not change
    // what the page was given. With fewer than two of them the extra stays empty.
    std::optional<LibraryEntryRouteExtra> extra;
    if (const std::optional<QVariant> value = neighbourExtra(section->neighbours(), index))
        extra = value->value<LibraryEntryRouteExtra>();
    QCoro::Task<QVariant> page = _navigation->pushLibraryEntry(entryId, extra);
    // The section pointer must not be used after this wait, since the section is a member of a
    // feed that may be gone by then.
    co_await std::move(page);
    if (self)
        self->reload(reloads);
}

void HomeFeed::openContinueEntry(int index)
{
    openEntry(&_continue, index, int(Reload::Continue) | int(Reload::RecentWatching) | int(Reload::RecentWatched));
}

void HomeFeed::openForYouEntry(int index)
{
    openEntry(&_forYou, index, int(Reload::ForYou));
}

void HomeFeed::openPopularEntry(int index)
{
    openEntry(&_popular, index, int(Reload::Popular));
}

void HomeFeed::openRecentWatchingEntry(int index)
{
    openEntry(&_recentWatching, index,
              int(Reload::Continue) | int(Reload::RecentWatching) | int(Reload::RecentWatched));
}

void HomeFeed::openRecentWatchedEntry(int index)
{
    openEntry(&_recentWatched, index, int(Reload::RecentWatched));
}

void HomeFeed::openOnlineUser(int index)
{
    const QList<ReelmondeUser> &users = _online.users();
    if (index < 0 || index >= users.size() || !_navigation)
        return;
    const ReelmondeUser &user = users.at(index);
    // The profile is opened by username, so a blank one leaves nothing to open.
    if (user.username.trimmed().isEmpty())
        return;
    PublicProfileRouteExtra extra;
    extra.user = QVariant::fromValue(user);
    _navigation->pushPublicProfile(user.username, extra);
}

void HomeFeed::openRecentWatchingUser(int index)
{
    if (index >= 0 && index < _recentWatching.items().size())
        openRecentUser(_recentWatching.items().at(index));
}

void HomeFeed::openRecentWatchedUser(int index)
{
    if (index >= 0 && index < _recentWatched.items().size())
        openRecentUser(_recentWatched.items().at(index));
}

QCoro::Task<> HomeFeed::openRecentUser(HomeRecentFeedSection::Item item)
{
    // The id takes precedence over the name. An item with neither opens nothing.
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
    if (index >= 0 && index < _continue.items().size())
        continuePlayingRow(_continue.items().at(index));
}

QVariantMap HomeFeed::playerProperties(const PlaybackProgress &row, const std::optional<LibraryEntry> &card,
                                       const QString &url)
{
    // A null pointer variant reaches QML as null, whereas an invalid QVariant would arrive as
    // undefined. Both arguments are evaluated before the call, so the entries that read the card
    // must test it again themselves. A position of 0 becomes null, and 5000 is passed on as it is.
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
    // An object not created by QML may have no QML context, so the JavaScript engine is tried
    // next. With neither, an invalid variant is returned.
    QJSEngine *engine = qmlEngine(this);
    if (!engine)
        engine = qjsEngine(this);
    if (!engine)
        return {};
    // newQObject gives the JavaScript engine ownership of an object without a parent unless
    // ownership was set explicitly. Without this line the garbage collector could delete the feed.
    if (!parent())
        QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The outer function receives the feed as its argument and returns the inner one, which keeps
    // hold of it. The result can therefore be called later with no arguments.
    QJSValue make
        = engine->evaluate(u"(function (feed) { return function () { feed.refreshAfterPlayerFromHome(); }; })"_s);
    return QVariant::fromValue(make.call({engine->newQObject(this)}));
}

// The row is taken by value: a load finishing during the wait replaces the section's list, and a
// reference into it would dangle.
QCoro::Task<> HomeFeed::continuePlayingRow(PlaybackProgress row)
{
    QPointer<HomeFeed> self(this);
    // The card is looked up before the wait, so the address and the player's properties are based
    // on the same card.
    const std::optional<LibraryEntry> card = _continue.card(row.entryId);
    const QString contentType = card ? card->contentType : QString();
    QCoro::Task<std::optional<QString>> resolving
        = ReelmondeServerStreamAccess::resolveContinuePlayUrl(contentType, row.entryId, row.localUrl.trimmed());
    const std::optional<QString> resolved = co_await std::move(resolving);
    if (!self || !_navigation)
        co_return;
    // Only a web address reaches the player: a file, an edit list or any other scheme opens the entry.
    const QUrl url(resolved.value_or(QString()));
    const QString scheme = url.scheme().toLower();
    // The host test also rejects an address such as https:/clip.mp4, whose scheme passes but which
    // names no server.
    if (resolved && !resolved->isEmpty() && url.isValid() && (scheme == u"http" || scheme == u"https")
        && !url.host().isEmpty()) {
        QVariantMap properties = playerProperties(row, card, *resolved);
        properties.insert(u"onExit"_s, playerExitAction());
        _navigation->pushPlayerPage(properties);
        co_return;
    }
    // A point with neither a playable address nor an entry id does nothing.
    if (row.entryId > 0)
        _navigation->pushLibraryEntry(row.entryId);
}

void HomeFeed::dismissProgress(int index)
{
    if (index >= 0 && index < _continue.items().size())
        dismissRow(_continue.items().at(index));
}

QCoro::Task<> HomeFeed::dismissRow(PlaybackProgress row)
{
    // Deleting is keyed by entry id and episode, so a point without an entry id cannot be removed,
    // and no question is shown.
    if (row.entryId < 1 || !_kit)
        co_return;
    QPointer<HomeFeed> self(this);
    const S &s = *S::current();
    DialogRequest *question
        = _kit->showConfirmDialogGlobal(s.continueWatchingRemoveConfirmMessage(),
                                        s.continueWatchingRemoveConfirmTitle(), s.continueWatchingRemove(), true);
    QCoro::Task<QVariant> answer = question->result();
    const QVariant confirmed = co_await std::move(answer);
    // Anything but true counts as a refusal, including an empty variant.
    if (!self || confirmed != QVariant(true))
        co_return;
    // The answer is not looked at: after the reloads the row shows whether it went.
    QCoro::Task<QVariantMap> removal = ReelmondeApi::deleteMediaplayerProgress(row.entryId, row.epRef);
    co_await std::move(removal);
    // The recent rows reload as well as continue watching, and only after the removal has been
    // answered, so they do not read the state from before it.
    if (self)
        self->reload(int(Reload::Continue) | int(Reload::RecentWatching) | int(Reload::RecentWatched));
}
