#pragma once

#include "model/library/library_entry.h"
#include "model/media/playback_progress.h"
#include "model/member/reelmonde_user.h"
#include "page/home/feed/home_feed_row_model.h"

#include "shell/app_navigation.h"
#include "shell/app_router.h"
#include "widget/kit/ui_kit.h"
#include <QHash>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <array>
#include <chrono>
#include <optional>

/// The data of the home feed: the member's resume points, recommendations, the community's popular and
/// recent watches, the members online and the two unread counts of the app bar, with the 30-second timer
/// that keeps the counts (and every third tick the online members) fresh. Also the feed's actions: open an
/// entry with its row as neighbours, open a member, resume playback and remove a resume point.
///
/// Each section load carries a serial: only the latest load of a section applies its answer and lowers
/// its busy mark, so a chooser change during a soft refresh cannot leave the old choice's rows on screen.
class HomeFeed : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(HomeFeedRowModel *continueRows READ continueRows CONSTANT FINAL)
    Q_PROPERTY(HomeFeedRowModel *forYouRows READ forYouRows CONSTANT FINAL)
    Q_PROPERTY(HomeFeedRowModel *popularRows READ popularRows CONSTANT FINAL)
    Q_PROPERTY(HomeFeedRowModel *recentWatchingRows READ recentWatchingRows CONSTANT FINAL)
    Q_PROPERTY(HomeFeedRowModel *recentWatchedRows READ recentWatchedRows CONSTANT FINAL)
    Q_PROPERTY(HomeFeedRowModel *onlineRows READ onlineRows CONSTANT FINAL)
    /// Raised by a continue-watching load that starts with an empty row.
    Q_PROPERTY(bool continueLoading READ continueLoading NOTIFY busyChanged FINAL)
    /// Raised by a continue-watching load that starts while rows are shown.
    Q_PROPERTY(bool continueRefreshing READ continueRefreshing NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool forYouLoading READ forYouLoading NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool popularLoading READ popularLoading NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool recentWatchingLoading READ recentWatchingLoading NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool recentWatchedLoading READ recentWatchedLoading NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool onlineUsersLoading READ onlineUsersLoading NOTIFY busyChanged FINAL)
    /// "today", "week7", "month", "year" or "all".
    Q_PROPERTY(QString popularPeriod READ popularPeriod NOTIFY choicesChanged FINAL)
    /// "all" or "following".
    Q_PROPERTY(QString recentWatchingUserScope READ recentWatchingUserScope NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QString recentWatchedUserScope READ recentWatchedUserScope NOTIFY choicesChanged FINAL)
    Q_PROPERTY(int unreadMessagesCount READ unreadMessagesCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int unreadNotificationsCount READ unreadNotificationsCount NOTIFY countsChanged FINAL)
    /// Ticks of the refresh timer so far.
    Q_PROPERTY(int refreshTickCount READ refreshTickCount NOTIFY countsChanged FINAL)

public:
    enum class Section { Continue, ForYou, Popular, RecentWatching, RecentWatched, Online };

    /// A popular row: an entry and its watches in the chosen period.
    struct PopularWatchItem
    {
        int entryId = 0;
        int watchCount = 0;
    };
    /// One member's activity on one entry: playback now, or a logged watch.
    struct RecentWatchingItem
    {
        int entryId = 0;
        int userId = 0;
        QString username;
        QString avatarUrl;
        std::optional<QString> episodeRef;
        QString displayName;
        QString timestamp;
        bool isWatched = false;
    };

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

    HomeFeedRowModel *continueRows() { return &_rows[int(Section::Continue)]; }
    HomeFeedRowModel *forYouRows() { return &_rows[int(Section::ForYou)]; }
    HomeFeedRowModel *popularRows() { return &_rows[int(Section::Popular)]; }
    HomeFeedRowModel *recentWatchingRows() { return &_rows[int(Section::RecentWatching)]; }
    HomeFeedRowModel *recentWatchedRows() { return &_rows[int(Section::RecentWatched)]; }
    HomeFeedRowModel *onlineRows() { return &_rows[int(Section::Online)]; }
    bool continueLoading() const { return _continueLoading; }
    bool continueRefreshing() const { return _continueRefreshing; }
    bool forYouLoading() const { return busy(Section::ForYou); }
    bool popularLoading() const { return busy(Section::Popular); }
    bool recentWatchingLoading() const { return busy(Section::RecentWatching); }
    bool recentWatchedLoading() const { return busy(Section::RecentWatched); }
    bool onlineUsersLoading() const { return busy(Section::Online); }
    QString popularPeriod() const { return _popularPeriod; }
    QString recentWatchingUserScope() const { return _recentWatchingUserScope; }
    QString recentWatchedUserScope() const { return _recentWatchedUserScope; }
    int unreadMessagesCount() const { return _unreadMessagesCount; }
    int unreadNotificationsCount() const { return _unreadNotificationsCount; }
    int refreshTickCount() const { return _refreshTickCount; }

    const QList<PlaybackProgress> &continueItems() const { return _continueItems; }
    const QList<int> &forYouEntryIds() const { return _forYouEntryIds; }
    const QList<PopularWatchItem> &popularItems() const { return _popularItems; }
    const QList<RecentWatchingItem> &recentWatchingItems() const { return _recentWatchingItems; }
    const QList<RecentWatchingItem> &recentWatchedItems() const { return _recentWatchedItems; }
    const QList<ReelmondeUser> &onlineUsers() const { return _onlineUsers; }

    /// The popular chooser's label of a period ("Last 7 days" for anything unknown) in `localeName`, the
    /// current language. Pass `S.localeName` so that a binding follows a language switch.
    Q_INVOKABLE static QString popularPeriodLabel(const QString &period, const QString &localeName);
    /// The member chooser's label of a scope ("All" for anything but "following") in `localeName`, the
    /// current language. Pass `S.localeName` so that a binding follows a language switch.
    Q_INVOKABLE static QString userScopeLabel(const QString &scope, const QString &localeName);
    /// The text of an unread badge: empty (no badge) below 1, the number below 10, else "9+".
    Q_INVOKABLE static QString badgeText(int count);

    QCoro::Task<> refreshUnreadNotifications();
    QCoro::Task<> refreshUnreadMessages();
    QCoro::Task<> loadContinueWatching(bool soft = false);
    QCoro::Task<> loadForYouRecommendations(bool soft = false);
    QCoro::Task<> loadPopularWatches(bool soft = false);
    QCoro::Task<> loadRecentWatching(bool soft = false);
    QCoro::Task<> loadRecentWatched(bool soft = false);
    QCoro::Task<> loadOnlineUsers(bool silent = false, bool soft = false);
    /// The six section loads at once; completes when all have.
    QCoro::Task<> refreshHomeSections(bool soft = false);

    /// The pull-to-refresh and the shell's soft refreshes; `refreshFinished` once every row answered.
    Q_INVOKABLE void refresh(bool soft = false);
    /// The player opened from a resume point was left: continue watching reloads.
    Q_INVOKABLE void refreshAfterPlayerFromHome();

    Q_INVOKABLE void choosePopularPeriod(const QString &period);
    Q_INVOKABLE void chooseRecentWatchingUserScope(const QString &scope);
    Q_INVOKABLE void chooseRecentWatchedUserScope(const QString &scope);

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
    /// The app bar's counting buttons: the page, and its own count refreshed once it closes.
    Q_INVOKABLE void openConversations();
    Q_INVOKABLE void openNotifications();

    /// The neighbours of a row for the entry page: each row's card, or a bare entry of its id, with an id above 0; an
    /// extra only with two or more of them, the index clamped into the list.
    static std::optional<QVariant> neighbourExtra(const QList<LibraryEntry> &entries, int index);
    /// The player page's properties for a resume point, its URL resolved.
    static QVariantMap playerProperties(const PlaybackProgress &row, const std::optional<LibraryEntry> &card,
                                        const QString &url);

Q_SIGNALS:
    void busyChanged();
    void choicesChanged();
    void countsChanged();
    void refreshFinished();

private:
    enum class Reload { Continue = 1, RecentWatching = 2, RecentWatched = 4, ForYou = 8, Popular = 16 };

    bool busy(Section section) const { return _busy[int(section)]; }
    quint64 nextSerial(Section section) { return ++_serials[int(section)]; }
    bool isLatest(Section section, quint64 serial) const { return _serials[int(section)] == serial; }
    void setBusy(Section section, bool busy);
    void tick();
    void reload(int which);
    void republish(Section section);
    LibraryEntry cardOrBareEntry(Section section, int entryId) const;
    QList<LibraryEntry> neighbours(Section section) const;
    QCoro::Task<> openEntry(Section section, int index, int reloads);
    QCoro::Task<> openRecentUser(RecentWatchingItem item);
    QCoro::Task<> continuePlayingRow(PlaybackProgress row);
    QCoro::Task<> dismissRow(PlaybackProgress row);
    QCoro::Task<> openCountingPage(bool messages);
    QCoro::Task<> loadRecent(Section section, bool soft);
    QVariant playerExitAction();
    QCoro::Task<> refreshThenNotify(bool soft);

    QPointer<AppRouter> _router;
    QPointer<AppNavigation> _navigation;
    QPointer<UiKit> _kit;
    QTimer _refreshTimer;
    std::array<HomeFeedRowModel, 6> _rows;
    std::array<bool, 6> _busy {};
    std::array<quint64, 6> _serials {};
    bool _continueLoading = false;
    bool _continueRefreshing = false;
    int _unreadNotificationsCount = 0;
    int _unreadMessagesCount = 0;
    int _refreshTickCount = 0;
    QList<PlaybackProgress> _continueItems;
    QList<int> _forYouEntryIds;
    QList<PopularWatchItem> _popularItems;
    QList<RecentWatchingItem> _recentWatchingItems;
    QList<RecentWatchingItem> _recentWatchedItems;
    QList<ReelmondeUser> _onlineUsers;
    std::array<QHash<int, LibraryEntry>, 5> _entries;
    QString _popularPeriod = QStringLiteral("week7");
    QString _recentWatchingUserScope = QStringLiteral("all");
    QString _recentWatchedUserScope = QStringLiteral("all");
};
