#pragma once

#include "widget/kit/load/paged_list.h"
#include "widget/profile/activity/user_profile_activity_rows_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class AppNavigation;

/// The state of a paged activity tab (a member's watches, ratings or reviews): pages of 15 loaded one after
/// the other as the list scrolls near its end, a sort menu, the heading's counts and which body the tab
/// shows. The pages load on the kit's paged list, one first-page or next-page load at a time, and one the site
/// never answers fails after the page time-out; a sort change supersedes a running load (its answer is
/// dropped) and loads page 1 of the new sort; a refused sort reload puts the previous sort, rows
/// and pages back and reports the failure in a snack bar. The community's latest reviews and ratings page
/// through the same state with a scope (all members or those the viewer follows), which changes only while
/// nothing loads and is put back the same way when its reload is refused; they start when `start()` is called.
class UserProfilePagedTabState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// Which of the member's feeds the tab pages through.
    Q_PROPERTY(Feed feed READ feed WRITE setFeed NOTIFY feedChanged FINAL)
    /// The member shown; 0 or less loads nothing and shows the generic failure.
    Q_PROPERTY(int userId READ userId WRITE setUserId NOTIFY userIdChanged FINAL)
    /// The viewer is signed in and is the member shown.
    Q_PROPERTY(bool isOwnProfile READ isOwnProfile WRITE setIsOwnProfile NOTIFY feedChanged FINAL)
    Q_PROPERTY(UserProfileActivityRowsModel *rows READ rows CONSTANT FINAL)
    /// The sort keys in menu order, and the current one.
    Q_PROPERTY(QStringList sortKeys READ sortKeys NOTIFY feedChanged FINAL)
    Q_PROPERTY(QString sort READ sort NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY stateChanged FINAL)
    /// The tab's heading ("Watched"), the count it shows (the total once a page was applied without failure,
    /// else null) and the rewatches of watches (null for none); `headingText` is the three in one text.
    Q_PROPERTY(QString heading READ heading NOTIFY feedChanged FINAL)
    Q_PROPERTY(QVariant headingCount READ headingCount NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariant headingRepeatCount READ headingRepeatCount NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString headingText READ headingText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool loadedOnce READ loadedOnce NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool sortChanging READ sortChanging NOTIFY stateChanged FINAL)
    /// The community feeds' scope ("all" or "following") with its label, and the scopes in menu order.
    Q_PROPERTY(QString userScope READ userScope NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString userScopeLabel READ userScopeLabel NOTIFY stateChanged FINAL)
    Q_PROPERTY(QStringList userScopeKeys READ userScopeKeys CONSTANT FINAL)
    Q_PROPERTY(bool scopeChanging READ scopeChanging NOTIFY stateChanged FINAL)
    /// A sort or scope reload runs: the former rows take no input.
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged FINAL)
    /// The feed is one of the community's (no member, a scope, started by `start()`).
    Q_PROPERTY(bool isCommunity READ isCommunity NOTIFY feedChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged FINAL)
    Q_PROPERTY(int total READ total NOTIFY stateChanged FINAL)
    Q_PROPERTY(int page READ page NOTIFY stateChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY stateChanged FINAL)
    /// What the tab's body shows.
    Q_PROPERTY(Body body READ body NOTIFY stateChanged FINAL)
    /// The failure view: "blocked", "locked" or "error", its icon, title and subtitle.
    Q_PROPERTY(QVariantMap failureView READ failureView NOTIFY stateChanged FINAL)
    /// The empty view's icon and text.
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY feedChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY feedChanged FINAL)

public:
    enum class Feed { Watches, Ratings, Reviews, CommunityReviews, CommunityRatings };
    Q_ENUM(Feed)
    enum class Body { Spinner, Failure, Empty, Rows };
    Q_ENUM(Body)

    /// A page of the feed: the result map of the member feeds' operations.
    using PageRequest = std::function<QCoro::Task<QVariantMap>(int userId, int page, QString sort,
                                                               std::chrono::milliseconds timeout)>;

    static constexpr int pageSize = 15;
    /// How close to the end of the list a scroll asks for the next page, in logical pixels.
    static constexpr qreal nextPageDistance = 280;

    explicit UserProfilePagedTabState(QObject *parent = nullptr);
    ~UserProfilePagedTabState() override;

    void classBegin() override { }
    void componentComplete() override;

    Feed feed() const { return _feed; }
    void setFeed(Feed feed);
    int userId() const { return _userId; }
    void setUserId(int userId);
    bool isOwnProfile() const { return _isOwnProfile; }
    void setIsOwnProfile(bool own);
    UserProfileActivityRowsModel *rows() { return &_rows; }
    /// The pages: their wait, the page time-out (tests shorten it) and the row under the list.
    PagedList *pages() { return &_pages; }
    QStringList sortKeys() const;
    QString sort() const { return _sort; }
    QString sortLabel() const { return sortLabelOf(_sort); }
    QString heading() const;
    QVariant headingCount() const;
    QVariant headingRepeatCount() const;
    QString headingText() const;
    bool loading() const { return _pages.loading(); }
    bool loadingMore() const { return _pages.loadingMore(); }
    bool loadedOnce() const { return _loadedOnce; }
    bool sortChanging() const { return _sortChanging; }
    QString userScope() const { return _userScope; }
    QString userScopeLabel() const { return userScopeLabelOf(_userScope); }
    QStringList userScopeKeys() const { return {QStringLiteral("all"), QStringLiteral("following")}; }
    bool scopeChanging() const { return _scopeChanging; }
    bool busy() const { return _sortChanging || _scopeChanging; }
    bool isCommunity() const { return _feed == Feed::CommunityReviews || _feed == Feed::CommunityRatings; }
    QString errorMessage() const { return failure().errorText(); }
    bool hasError() const { return failure().failed(); }
    QString errorCode() const { return failure().errorCode(); }
    int total() const { return _total; }
    std::optional<int> uniqueTotal() const { return _uniqueTotal; }
    int page() const { return _page; }
    int totalPages() const { return _totalPages; }
    Body body() const;
    QVariantMap failureView() const;
    QString emptyIcon() const;
    QString emptyText() const;

    /// The time the site's operation may take; none by default, when the page time-out ends a page that
    /// never answers.
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    /// Replaces the site operation (the community feeds page their own feeds through this state).
    void setPageRequest(PageRequest request) { _request = std::move(request); }
    /// Where entry pages open; the engine's navigation when unset.
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }

    /// The label of a sort key in this tab's menu.
    Q_INVOKABLE QString sortLabelOf(const QString &key) const;
    /// A sort key was chosen: the current key again, or any key while a sort or scope reload runs, changes
    /// nothing.
    Q_INVOKABLE void chooseSort(const QString &key);
    /// The label of a scope key ("All" for an unknown one).
    Q_INVOKABLE static QString userScopeLabelOf(const QString &key);
    /// A community feed's scope was chosen: refused while any load runs, for the current scope and for
    /// anything but "all" and "following".
    Q_INVOKABLE void chooseUserScope(const QString &key);
    /// Pull-to-refresh: page 1 again, unless a load runs.
    Q_INVOKABLE void refresh() { fetchFirstPage(); }
    /// A community feed's first page, once its page has been drawn; runs once.
    Q_INVOKABLE void start();
    /// Opens the profile of row `index`'s author (an author id of 1 or more).
    Q_INVOKABLE void openAuthor(int index);
    /// The list was dragged or scrolled (or overscrolled) to `position` of `maxExtent`: near the end, the
    /// next page loads.
    Q_INVOKABLE void listScrolled(qreal position, qreal maxExtent);
    /// Opens the entry of row `index` with the loaded rows as neighbours, scrolled to a review when given.
    Q_INVOKABLE void openEntry(int index, const QVariant &scrollToReviewId = {});
    /// The review of row `index` was deleted: the row goes and the total drops by one, without a request.
    Q_INVOKABLE void removeRow(int index);

Q_SIGNALS:
    void feedChanged();
    void userIdChanged();
    void stateChanged();
    /// A message for the snack bar on the tab (type -1: error).
    void snackBarRequested(const QString &message, int type);

private:
    /// What a sort change puts back when its reload is refused.
    struct Shown
    {
        QString sort;
        QString userScope;
        int page = 1;
        int totalPages = 1;
        int total = 0;
        std::optional<int> uniqueTotal;
        /// Loaded, or the failure the rows were shown with.
        LoadState failure;
    };
    /// Whether a first page may cut in on a load that runs.
    enum class Superseding { No, Yes };

    std::optional<int> shownCount() const;
    std::optional<int> shownRepeatCount() const;
    /// The first page's failure, else the last further page's.
    LoadState failure() const;
    /// Loaded, or the failure shown.
    LoadState shownState() const { return hasError() ? failure() : LoadState::loadedState(); }
    void loadForUser();
    /// Page 1; unless `superseding`, nothing while a page loads.
    void fetchFirstPage(Superseding superseding = Superseding::No);
    PagedList::Outcome applyAnswer(const QVariantMap &answer, PagedList::Request request);
    AppNavigation *navigation() const;

    Feed _feed = Feed::Watches;
    int _userId = 0;
    bool _isOwnProfile = false;
    bool _completed = false;
    UserProfileActivityRowsModel _rows;
    PagedList _pages;
    /// The last page loaded and the site's page count.
    int _page = 1;
    int _totalPages = 1;
    bool _loadedOnce = false;
    std::optional<int> _loadedUserId;
    int _total = 0;
    std::optional<int> _uniqueTotal;
    QString _sort = QStringLiteral("recent");
    bool _sortChanging = false;
    QString _userScope = QStringLiteral("all");
    bool _scopeChanging = false;
    bool _started = false;
    /// Set while a sort or scope reload runs: the state before the change.
    std::optional<Shown> _beforeSortChange;
    std::chrono::milliseconds _timeout {0};
    PageRequest _request;
    QPointer<AppNavigation> _navigation;
};
