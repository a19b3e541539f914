#pragma once

#include "model/social/leaderboard_metric.h"
#include "model/social/leaderboard_response.h"
#include "page/community/ranking/user_ranking_rows_model.h"
#include "widget/kit/load/paged_list.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class AppNavigation;

/// The leaderboard: the community's members ranked by one of twelve measures over all time, a year or a
/// month, fifty a page as the list scrolls, with a podium of the first two or three, the viewer's own place
/// and one row per further member. Only from the rank "profesional": the rank is checked before every load
/// and below it nothing is asked. The pages load on the kit's paged list: a filter change while a further page
/// loads starts page 1 at once and the further page's answer is dropped, and a page the site does not answer
/// within the page time-out fails. Lives as long as its page.
class UserRankingPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The ranked measure (a `LeaderboardMetrics.LeaderboardMetric`), and the selector's choices in its own
    /// order ({value, text}).
    Q_PROPERTY(int metric READ metricValue NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QVariantList metricItems READ metricItems NOTIFY filtersChanged FINAL)
    /// "all", "year" or "month", with the year and month of the period; the choices of the three dropdowns.
    Q_PROPERTY(QString period READ period NOTIFY filtersChanged FINAL)
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY filtersChanged FINAL)
    Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QVariantList periodItems READ periodItems NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QVariantList yearItems READ yearItems NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QVariantList monthItems READ monthItems NOTIFY filtersChanged FINAL)
    /// The period bar shows (not for the ticket measures), and in it the year and the month.
    Q_PROPERTY(bool showPeriodBar READ showPeriodBar NOTIFY filtersChanged FINAL)
    Q_PROPERTY(bool showYearFilter READ showYearFilter NOTIFY filtersChanged FINAL)
    Q_PROPERTY(bool showMonthFilter READ showMonthFilter NOTIFY filtersChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(int page READ page NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged FINAL)
    /// The failure is a rank refusal: the locked view, without Retry.
    Q_PROPERTY(bool rankBlocked READ rankBlocked NOTIFY stateChanged FINAL)
    /// What the body shows.
    Q_PROPERTY(Body body READ body NOTIFY stateChanged FINAL)
    /// "Leaderboard", or "Leaderboard: " + the period's range once something was loaded.
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString periodRangeHint READ periodRangeHint NOTIFY stateChanged FINAL)
    /// How many rows the loaded list holds.
    Q_PROPERTY(int entryCount READ entryCount NOTIFY stateChanged FINAL)
    /// The podium's slots from left to right ({index, rank, value, displayName, avatarUrl, step, share,
    /// medalColor, first}); empty without a podium.
    Q_PROPERTY(QVariantList podium READ podium NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showPodium READ showPodium NOTIFY stateChanged FINAL)
    /// The rows below the podium (all rows without one).
    Q_PROPERTY(UserRankingRowsModel *rows READ rows CONSTANT FINAL)
    /// The viewer's own place for the banner ({rank, value, displayName, avatarUrl}); empty when none shows.
    Q_PROPERTY(QVariantMap myEntry READ myEntry NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasMyEntry READ hasMyEntry NOTIFY stateChanged FINAL)

public:
    enum class Body { Loading, Failure, Content };
    Q_ENUM(Body)

    static constexpr int pageSize = 50;
    static constexpr int firstYear = 2010;
    /// How close to the end of the list a scroll asks for the next page, in logical pixels.
    static constexpr qreal nextPageDistance = 280;

    explicit UserRankingPageState(QObject *parent = nullptr);
    ~UserRankingPageState() override;

    void classBegin() override { }
    /// Starts unless a test already did.
    void componentComplete() override;

    LeaderboardMetric metric() const { return _metric; }
    int metricValue() const { return static_cast<int>(_metric); }
    QVariantList metricItems() const;
    QString period() const { return _period; }
    int selectedYear() const { return _selectedYear; }
    int selectedMonth() const { return _selectedMonth; }
    QVariantList periodItems() const;
    QVariantList yearItems() const;
    QVariantList monthItems() const;
    bool showPeriodBar() const { return !isTicketMetric(_metric); }
    bool showYearFilter() const { return _period != u"all"; }
    bool showMonthFilter() const { return _period == u"month"; }
    /// Page 1 loads, or has not been asked for yet.
    bool loading() const { return _pages.loading() || _pages.loadState().status() == LoadState::Status::Idle; }
    bool loadingMore() const { return _pages.loadingMore(); }
    bool hasMore() const { return _pages.hasMore(); }
    int page() const { return _page; }
    QString errorMessage() const { return _pages.loadState().errorText(); }
    QString errorCode() const { return _pages.loadState().errorCode(); }
    bool rankBlocked() const;
    Body body() const;
    QString headerTitle() const;
    QString periodRangeHint() const;
    int entryCount() const { return int(_entries.size()); }
    const QList<LeaderboardEntry> &entries() const { return _entries; }
    int podiumSize() const;
    bool showPodium() const { return podiumSize() >= 2; }
    QVariantList podium() const;
    UserRankingRowsModel *rows() { return &_rows; }
    std::optional<LeaderboardEntry> myQuickEntry() const;
    QVariantMap myEntry() const;
    bool hasMyEntry() const { return myQuickEntry().has_value(); }

    /// The measures without a period.
    static bool isTicketMetric(LeaderboardMetric metric);
    /// The measures in the selector's order.
    static QList<LeaderboardMetric> selectorOrder();
    static QString metricLabel(LeaderboardMetric metric);
    /// "all" for the ticket measures, else the chosen period.
    QString effectivePeriod() const;

    /// Where profiles open; the engine's navigation when unset.
    void setNavigation(AppNavigation *navigation);
    /// The local day; replaceable so tests can fix the year list and the start values.
    void setToday(std::function<QDate()> today) { _today = std::move(today); }
    /// How long a page may take before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _pages.setRequestTimeout(timeout); }
    /// Takes the period from the clock and loads page 1; runs once.
    void start();

    /// Pull-to-refresh and Retry: page 1 again.
    Q_INVOKABLE void refresh() { fetch(true); }
    /// The selectors: a choice equal to the current one, or any while page 1 loads, changes nothing.
    Q_INVOKABLE void chooseMetric(int metric);
    Q_INVOKABLE void choosePeriod(const QString &period);
    Q_INVOKABLE void chooseYear(int year);
    Q_INVOKABLE void chooseMonth(int month);
    /// The list was scrolled to `position` of `maxExtent`: near the end, the next page loads.
    Q_INVOKABLE void listScrolled(qreal position, qreal maxExtent);
    /// Opens the profile of loaded row `index` (the podium's and the rows' share one numbering).
    Q_INVOKABLE void openProfile(int index);
    /// Opens the profile of the banner's member.
    Q_INVOKABLE void openMyProfile();

Q_SIGNALS:
    void filtersChanged();
    void stateChanged();

private:
    struct Filters
    {
        std::optional<LeaderboardMetric> metric;
        std::optional<QString> period;
        std::optional<int> year;
        std::optional<int> month;
    };

    void applyFilters(const Filters &filters);
    void fetch(bool reset);
    /// No rows, no board: what page 1 starts from.
    void clearBoard();
    QCoro::Task<QVariantMap> fetchPage(PagedList::Request request);
    PagedList::Outcome applyAnswer(const QVariantMap &answer, PagedList::Request request);
    void syncRows(bool reset);
    void openMember(const ReelmondeUser &member);
    AppNavigation *navigation() const;
    QDate today() const;

    LeaderboardMetric _metric = LeaderboardMetric::TicketsTotal;
    QString _period = QStringLiteral("month");
    int _selectedYear = 0;
    int _selectedMonth = 1;
    PagedList _pages;
    /// The last page loaded.
    int _page = 1;
    std::optional<LeaderboardResponse> _response;
    std::optional<LeaderboardEntry> _viewerEntry;
    QList<LeaderboardEntry> _entries;
    UserRankingRowsModel _rows;
    /// How many loaded rows the podium took when the rows model was last filled.
    int _rowsOffset = 0;
    bool _started = false;
    std::function<QDate()> _today;
    QPointer<AppNavigation> _navigation;
};
