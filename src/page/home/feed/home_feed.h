#pragma once

#include "model/library/library_entry.h"
#include "model/media/playback_progress.h"
#include "page/home/feed/home_continue_feed_section.h"
#include "page/home/feed/home_for_you_feed_section.h"
#include "page/home/feed/home_online_feed_section.h"
#include "page/home/feed/home_popular_feed_section.h"
#include "page/home/feed/home_recent_feed_section.h"
#include "page/home/feed/home_unread_counts.h"

#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <array>
#include <chrono>
#include <optional>

/// The home feed: its six rows (the member's resume points and recommendations, the community's popular
/// and recent watches, the members online), each a section of its own, and the 30-second timer that keeps
/// the unread counts (and every third tick the online members) fresh. Also the feed's actions: open an
/// entry with its row as neighbours (and reload the rows it may have changed once it closes), open a
/// member, resume playback and remove a resume point.
class HomeFeed : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(HomeContinueFeedSection *continueWatching READ continueWatching CONSTANT FINAL)
    Q_PROPERTY(HomeForYouFeedSection *forYou READ forYou CONSTANT FINAL)
    Q_PROPERTY(HomePopularFeedSection *popular READ popular CONSTANT FINAL)
    Q_PROPERTY(HomeRecentFeedSection *recentWatching READ recentWatching CONSTANT FINAL)
    Q_PROPERTY(HomeRecentFeedSection *recentWatched READ recentWatched CONSTANT FINAL)
    Q_PROPERTY(HomeOnlineFeedSection *online READ online CONSTANT FINAL)
    /// The app bar's unread counts, which the timer refreshes; shared with the page's top bar.
    Q_PROPERTY(HomeUnreadCounts *unreadCounts READ unreadCounts WRITE setUnreadCounts NOTIFY unreadCountsChanged FINAL)
    /// Ticks of the refresh timer so far.
    Q_PROPERTY(int refreshTickCount READ refreshTickCount NOTIFY refreshTicked FINAL)

public:
    static constexpr std::chrono::milliseconds defaultRefreshInterval {30000};

    explicit HomeFeed(QObject *parent = nullptr);
    ~HomeFeed() override;

    void classBegin() override { }
    /// Takes the router, navigation and kit of the page's engine unless a test set them, then starts.
    void componentComplete() override;

    void setRouter(AppRouter *router) { _router = router; }
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }
    void setUiKit(UiKit *kit) { _kit = kit; }
    /// The refresh timer's period (30 s); tests shorten it before `start`.
    void setRefreshInterval(std::chrono::milliseconds interval) { _refreshTimer.setInterval(interval); }

    /// The first loads, then the timer: the unread counts, the six sections, all at once.
    void start();

    HomeContinueFeedSection *continueWatching() { return &_continue; }
    HomeForYouFeedSection *forYou() { return &_forYou; }
    HomePopularFeedSection *popular() { return &_popular; }
    HomeRecentFeedSection *recentWatching() { return &_recentWatching; }
    HomeRecentFeedSection *recentWatched() { return &_recentWatched; }
    HomeOnlineFeedSection *online() { return &_online; }
    HomeUnreadCounts *unreadCounts() const { return _unreadCounts; }
    void setUnreadCounts(HomeUnreadCounts *counts);
    int refreshTickCount() const { return _refreshTickCount; }

    /// The six section loads at once; completes when all have.
    QCoro::Task<> refreshHomeSections(bool soft = false);

    /// The pull-to-refresh and the shell's soft refreshes; `refreshFinished` once every row answered.
    Q_INVOKABLE void refresh(bool soft = false);
    /// The player opened from a resume point was left: continue watching reloads.
    Q_INVOKABLE void refreshAfterPlayerFromHome();

    /// Entry openers: the tapped card's position in its row.
    Q_INVOKABLE void openContinueEntry(int index);
    Q_INVOKABLE void openForYouEntry(int index);
    Q_INVOKABLE void openPopularEntry(int index);
    Q_INVOKABLE void openRecentWatchingEntry(int index);
    Q_INVOKABLE void openRecentWatchedEntry(int index);
    Q_INVOKABLE void openOnlineUser(int index);
    Q_INVOKABLE void openRecentWatchingUser(int index);
    Q_INVOKABLE void openRecentWatchedUser(int index);
    /// The continue button of a resume point.
    Q_INVOKABLE void continuePlaying(int index);
    /// The remove button of a resume point: asks, then deletes it and reloads.
    Q_INVOKABLE void dismissProgress(int index);

    /// The neighbours of a row for the entry page: each row's card, or a bare entry of its id, with an id above 0; an
    /// extra only with two or more of them, the index clamped into the list.
    static std::optional<QVariant> neighbourExtra(const QList<LibraryEntry> &entries, int index);
    /// The player page's properties for a resume point, its URL resolved.
    static QVariantMap playerProperties(const PlaybackProgress &row, const std::optional<LibraryEntry> &card,
                                        const QString &url);

Q_SIGNALS:
    void unreadCountsChanged();
    void refreshTicked();
    void refreshFinished();

private:
    enum class Reload { Continue = 1, RecentWatching = 2, RecentWatched = 4, ForYou = 8, Popular = 16 };

    std::array<HomeFeedSection *, 6> sections();
    void tick();
    void reload(int which);
    QCoro::Task<> openEntry(HomeFeedSection *section, int index, int reloads);
    QCoro::Task<> openRecentUser(HomeRecentFeedSection::Item item);
    QCoro::Task<> continuePlayingRow(PlaybackProgress row);
    QCoro::Task<> dismissRow(PlaybackProgress row);
    QVariant playerExitAction();
    QCoro::Task<> refreshThenNotify(bool soft);

    QPointer<AppRouter> _router;
    QPointer<AppNavigation> _navigation;
    QPointer<UiKit> _kit;
    QPointer<HomeUnreadCounts> _unreadCounts;
    QTimer _refreshTimer;
    HomeContinueFeedSection _continue;
    HomeForYouFeedSection _forYou;
    HomePopularFeedSection _popular;
    HomeRecentFeedSection _recentWatching {false};
    HomeRecentFeedSection _recentWatched {true};
    HomeOnlineFeedSection _online;
    int _refreshTickCount = 0;
};
