#pragma once

#include "page/community/members/member_list_model.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/public_profile_route_extra.h"
#include "widget/kit/load/paged_list.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

/// The community's member directory: a search, filters with their chips, six sorts, the soulmates scope,
/// pages of 128 loaded while scrolling or while the members do not fill the view (the kit's paged list and its
/// fill check), and a grid or a list whose choice is stored. The paged list's one generation covers the first
/// and the further pages: the answer of a superseded load is dropped, and a further page asked before the
/// filters changed is never appended. Lives as long as its page; continuations check it is still there.
class MembersListController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The scope to start with; blank means "all". Read once, at the start.
    Q_PROPERTY(QString initialUserScope READ initialUserScope WRITE setInitialUserScope NOTIFY inputsChanged FINAL)
    /// The loaded members.
    Q_PROPERTY(MemberListModel *members READ members CONSTANT FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool error READ error NOTIFY stateChanged FINAL)
    /// The failure's text, or the generic one.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    Q_PROPERTY(int total READ total NOTIFY stateChanged FINAL)
    Q_PROPERTY(int page READ page NOTIFY stateChanged FINAL)
    /// "Members (N)".
    Q_PROPERTY(QString title READ title NOTIFY stateChanged FINAL)
    /// What the body shows.
    Q_PROPERTY(Body body READ body NOTIFY stateChanged FINAL)
    /// What stands under the tiles.
    Q_PROPERTY(Footer footer READ footer NOTIFY stateChanged FINAL)
    /// Grid (true) or list (false).
    Q_PROPERTY(bool gridView READ gridView NOTIFY gridViewChanged FINAL)

    /// The applied filters.
    Q_PROPERTY(QString appliedSearch READ appliedSearch NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString appliedCountry READ appliedCountry NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString appliedRank READ appliedRank NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString appliedSort READ appliedSort NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString userScope READ userScope NOTIFY filtersChanged FINAL)
    Q_PROPERTY(bool appliedOnlineOnly READ appliedOnlineOnly NOTIFY filtersChanged FINAL)
    Q_PROPERTY(bool soulmatesScope READ soulmatesScope NOTIFY filtersChanged FINAL)
    /// The chips of the applied filters, in order ({kind, label, flag}); kind is "country", "rank", "scope"
    /// or "online".
    Q_PROPERTY(QVariantList chips READ chips NOTIFY filtersChanged FINAL)

    /// The filter sheet's values while it is open.
    Q_PROPERTY(QString pendingSort READ pendingSort WRITE setPendingSort NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString pendingUserScope READ pendingUserScope WRITE setPendingUserScope NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString pendingRank READ pendingRank WRITE setPendingRank NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString pendingCountry READ pendingCountry NOTIFY pendingChanged FINAL)
    /// The country field's text: flag, a space and the name; the bare code for an unknown one.
    Q_PROPERTY(QString pendingCountryText READ pendingCountryText NOTIFY pendingChanged FINAL)
    Q_PROPERTY(bool pendingOnlineOnly READ pendingOnlineOnly WRITE setPendingOnlineOnly NOTIFY pendingChanged FINAL)
    Q_PROPERTY(bool pendingSoulmates READ pendingSoulmates WRITE setPendingSoulmates NOTIFY pendingChanged FINAL)
    /// The dropdowns' choices ({value, text}).
    Q_PROPERTY(QVariantList sortItems READ sortItems CONSTANT FINAL)
    Q_PROPERTY(QVariantList scopeItems READ scopeItems CONSTANT FINAL)
    Q_PROPERTY(QVariantList rankItems READ rankItems CONSTANT FINAL)

    /// The grid or list the members are shown in; null while none is shown. The fill check measures it.
    Q_PROPERTY(QQuickItem *scrollView READ scrollView WRITE setScrollView NOTIFY scrollViewChanged FINAL)

public:
    enum class Body { Loading, Failure, Members, SoulmatesEmpty, SoulmatesNotEligible, FilteredEmpty };
    Q_ENUM(Body)
    enum class Footer { None, Spinner, NoMore };
    Q_ENUM(Footer)

    static constexpr int pageSize = 128;
    static constexpr int searchMaxLength = 40;
    /// The next page loads this close to the end of the content, in logical pixels.
    static constexpr qreal scrollTrigger = 200;
    /// Frames the fill check waits for the grid or list to appear.
    static constexpr int fillFrames = PagedList::fillFrames;
    static constexpr auto defaultSort = "registered_desc";

    using ProfileOpener = std::function<void(const QString &username, const PublicProfileRouteExtra &extra)>;

    explicit MembersListController(QObject *parent = nullptr);
    ~MembersListController() override;

    void classBegin() override { }
    /// Starts unless a test already did.
    void componentComplete() override;

    QString initialUserScope() const { return _initialUserScope; }
    void setInitialUserScope(const QString &scope);
    MemberListModel *members() { return &_members; }
    bool loading() const { return _pages.loading(); }
    bool loadingMore() const { return _pages.loadingMore(); }
    bool hasMore() const { return _pages.hasMore(); }
    bool error() const { return _pages.loadState().failed(); }
    QString errorText() const { return _pages.loadState().errorText(); }
    int total() const { return _total; }
    int page() const { return _page; }
    int totalPages() const { return _totalPages; }
    QString title() const;
    Body body() const;
    Footer footer() const;
    bool gridView() const { return _gridView; }
    bool fillCheckArmed() const { return _pages.fillCheckArmed(); }

    QString appliedSearch() const { return _search; }
    QString appliedCountry() const { return _country.value_or(QString()); }
    QString appliedRank() const { return _rank.value_or(QString()); }
    QString appliedSort() const { return _sort; }
    QString userScope() const { return _userScope; }
    bool appliedOnlineOnly() const { return _onlineOnly; }
    bool soulmatesScope() const { return _userScope == u"soulmates"; }
    QVariantList chips() const;

    QString pendingSort() const { return _pendingSort; }
    void setPendingSort(const QString &sort);
    QString pendingUserScope() const { return _pendingUserScope; }
    void setPendingUserScope(const QString &scope);
    QString pendingRank() const { return _pendingRank.value_or(QString()); }
    void setPendingRank(const QString &rank);
    QString pendingCountry() const { return _pendingCountry.value_or(QString()); }
    QString pendingCountryText() const { return _pendingCountryText; }
    bool pendingOnlineOnly() const { return _pendingOnlineOnly; }
    void setPendingOnlineOnly(bool on);
    bool pendingSoulmates() const { return _pendingSoulmates; }
    void setPendingSoulmates(bool on);

    QVariantList sortItems() const;
    QVariantList scopeItems() const;
    QVariantList rankItems() const;

    QQuickItem *scrollView() const { return _pages.view(); }
    void setScrollView(QQuickItem *view);

    /// The sort's "orderby" and "order".
    static std::pair<QString, QString> orderParams(const QString &sort);
    static QString sortLabel(const QString &sort);
    static QString scopeLabel(const QString &scope);
    static QString rankLabel(const QString &slug);
    /// Flag, a space and the localized name; the bare code when the country list does not know it.
    static QString countryText(const QString &code);
    /// The widest a grid tile may be at a window `windowWidth` wide.
    Q_INVOKABLE static qreal gridTileMaxWidth(qreal windowWidth);
    /// Columns of tiles at most `maxWidth` wide, `spacing` apart, in `width`.
    Q_INVOKABLE static int columnsFor(qreal width, qreal maxWidth, qreal spacing);

    /// Replaces what runs "after the next frame" (tests drive the frames themselves).
    void setFrameHook(PagedList::FrameHook hook) { _pages.setFrameHook(std::move(hook)); }
    /// Replaces how the view is measured.
    void setViewportProbe(PagedList::ViewportProbe probe) { _pages.setViewportProbe(std::move(probe)); }
    /// Replaces where profiles open (the engine's navigation by default).
    void setProfileOpener(ProfileOpener opener) { _profileOpener = std::move(opener); }
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }
    /// How long a page may take before the directory gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _pages.setRequestTimeout(timeout); }

    /// Reads the stored layout and loads page 1; runs once.
    void start();

    /// Page 1 with the applied filters, replacing the members when it arrives (pull-to-refresh too).
    Q_INVOKABLE void reload();
    /// Submitting the search field, or a tap outside it while it has the focus: the trimmed text is applied.
    Q_INVOKABLE void applySearch(const QString &text);
    /// The field's clear button.
    Q_INVOKABLE void clearSearch();
    /// The view scrolled to `position` of `maximumExtent`: near the end, the next page loads.
    Q_INVOKABLE void scrolled(qreal position, qreal maximumExtent);
    /// The app bar's button: grid and list swap, the choice is stored.
    Q_INVOKABLE void toggleLayout();
    /// The filter sheet opens: the pending values are copied from the applied ones.
    Q_INVOKABLE void preparePendingFilters();
    /// A country picked in the sheet ("" clears it).
    Q_INVOKABLE void setPendingCountry(const QString &code);
    /// The sheet's Apply, and a tap outside it: the pending values become the filters and page 1 loads.
    Q_INVOKABLE void applyPendingFilters();
    /// The sheet's Reset: every filter and the sort back to their defaults (the search stays), page 1 loads.
    Q_INVOKABLE void resetFilters();
    /// A chip's delete control: "country", "rank", "scope" or "online".
    Q_INVOKABLE void removeChip(const QString &kind);
    /// Opens the profile of member `index` with a copy of the loaded members to swipe through.
    Q_INVOKABLE void openMember(int index);

Q_SIGNALS:
    void inputsChanged();
    void stateChanged();
    void filtersChanged();
    void pendingChanged();
    void gridViewChanged();
    void scrollViewChanged();

private:
    QCoro::Task<QVariantMap> fetchPage(int page);
    PagedList::Outcome applyPage(const QVariantMap &answer, PagedList::Request request);
    void filtersApplied();
    AppNavigation *navigation() const;

    MemberListModel _members;
    PagedList _pages;
    QString _initialUserScope;
    bool _started = false;
    int _page = 1;
    int _totalPages = 1;
    int _total = 0;
    std::optional<QVariantMap> _soulmatesMeta;
    bool _gridView = true;

    QString _search;
    std::optional<QString> _country;
    std::optional<QString> _rank;
    QString _sort = QString::fromLatin1(defaultSort);
    QString _userScope = QStringLiteral("all");
    bool _onlineOnly = false;

    std::optional<QString> _pendingCountry;
    QString _pendingCountryText;
    std::optional<QString> _pendingRank;
    QString _pendingSort = QString::fromLatin1(defaultSort);
    QString _pendingUserScope = QStringLiteral("all");
    bool _pendingOnlineOnly = false;
    bool _pendingSoulmates = false;

    ProfileOpener _profileOpener;
    QPointer<AppNavigation> _navigation;
};
