/*
 * Drives a member leaderboard: a metric and a period with its year and month select the board,
 * pages come from the API, and the result is split into a podium and a model of the remaining
 * rows. A choice passes through applyFilters() to fetch(), which checks the viewer's rank and then
 * hands over to the paged list. That list calls back fetchPage() for the request and applyAnswer()
 * for the result. The entries, the last response and the viewer's own entry are shared by the
 * getters, and clearBoard() empties them together before a reload. syncRows() has to run after
 * each change of the entries, because the rows are cut from them.
 */
#include "page/community/ranking/user_ranking_page.h"

#include "api/api_result.h"
#include "api/reelmonde_home_feeds_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "core/rank_feature_access.h"
#include "generated/s.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/public_profile_route_extra.h"
#include "shell/shell_services.h"
#include "widget/profile/stats/user_profile_stats_charts.h"

#include <QColor>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// fetch() reports its own refusal under this code, so rankBlocked() treats it like an API answer
// carrying the same code.
const QString rankRequiredCode = u"reelmonde_rank_required"_s;

QVariantMap option(const QVariant &value, const QString &label)
{
    return {{u"value"_s, value}, {u"text"_s, label}};
}

// Goes by rank, not by place in the list, so two entries tied at rank 1 both get the first colour.
// Any rank other than 1 or 2 gets the third.
QColor medalColor(int rank)
{
    switch (rank) {
    case 1:
        return QColor(0xFF, 0xD7, 0x00);
    case 2:
        return QColor(0xC0, 0xC0, 0xC0);
    default:
        return QColor(0xCD, 0x7F, 0x32);
    }
}

// 0 stands for a guest; myQuickEntry() takes anything below 1 as nobody to look for.
int viewerId()
{
    if (!AppState::hasMemberSession())
        return 0;
    return AppState::instance().currentUser().id;
}

} // namespace

UserRankingPageState::UserRankingPageState(QObject *parent)
    : QObject(parent)
    , _pages(1, this)
{
    // Only scrolling asks for the next page.
    _pages.setFillsView(false);
    _pages.setLoadMoreDistance(nextPageDistance);
    connect(&_pages, &PagedList::changed, this, &UserRankingPageState::stateChanged);
    // The three callbacks ask for a page, apply its answer, and build the answer for a request
    // that took too long. The last one has the API's failure shape with a network message.
    _pages.setSource<QVariantMap>(
        [this](PagedList::Request request) { return fetchPage(request); },
        [this](const QVariantMap &answer, PagedList::Request request) { return applyAnswer(answer, request); },
        [](PagedList::Request) {
            return reelmondeApiFail(LoadState::timeoutCode.toString(),
                                    {.errorMessage = S::current()->errorApiNetwork()});
        });
}

// A request in flight finds the state gone: the paged list drops its continuation.
UserRankingPageState::~UserRankingPageState() = default;

void UserRankingPageState::componentComplete()
{
    start();
}

// A clock set in _today replaces the system date, for the starting filters as well as for the year
// list.
QDate UserRankingPageState::today() const
{
    return _today ? _today() : QDate::currentDate();
}

// Runs once; a second call, such as componentComplete() after an earlier start, changes nothing.
// The filters are set and announced before fetch(), so the dropdowns have values even if the rank
// check refuses the load.
void UserRankingPageState::start()
{
    if (_started)
        return;
    _started = true;
    const QDate now = today();
    _period = u"month"_s;
    _selectedYear = now.year();
    _selectedMonth = now.month();
    Q_EMIT filtersChanged();
    fetch(true);
}

// These metrics have no period of their own: the request, the stored period and the hint are all
// held to "all" for them.
bool UserRankingPageState::isTicketMetric(LeaderboardMetric metric)
{
    return metric == LeaderboardMetric::TicketsTotal || metric == LeaderboardMetric::TicketsCurrent;
}

// Order of the dropdown only. metricItems() stores the enum's number with each label, so moving an
// entry here does not change what chooseMetric() receives.
QList<LeaderboardMetric> UserRankingPageState::selectorOrder()
{
    using M = LeaderboardMetric;
    return {M::TicketsTotal,     M::TicketsCurrent, M::SiteVisits,     M::Watches,
            M::Ratings,          M::Reviews,        M::LikesReceived,  M::LikesGiven,
            M::DislikesReceived, M::DislikesGiven,  M::ContentRedeems, M::RouletteSpins};
}

// The switch has no default, which lets a compiler warn about a metric added without a label. The
// last case leaves the switch so that the function returns on every path.
QString UserRankingPageState::metricLabel(LeaderboardMetric metric)
{
    S *texts = S::current();
    switch (metric) {
    case LeaderboardMetric::TicketsTotal:
        return texts->userRankingMetricTicketsTotal();
    case LeaderboardMetric::TicketsCurrent:
        return texts->userRankingMetricTicketsCurrent();
    case LeaderboardMetric::SiteVisits:
        return texts->userRankingMetricSiteVisits();
    case LeaderboardMetric::RouletteSpins:
        return texts->userRankingMetricRouletteSpins();
    case LeaderboardMetric::ContentRedeems:
        return texts->userRankingMetricContentRedeems();
    case LeaderboardMetric::Watches:
        return texts->profileTabWatches();
    case LeaderboardMetric::Ratings:
        return texts->profileTabRatings();
    case LeaderboardMetric::Reviews:
        return texts->profileTabReviews();
    case LeaderboardMetric::LikesReceived:
        return texts->profileStatsReviewsLikesReceived();
    case LeaderboardMetric::LikesGiven:
        return texts->profileStatsReviewsLikesGiven();
    case LeaderboardMetric::DislikesReceived:
        return texts->profileStatsReviewsDislikesReceived();
    case LeaderboardMetric::DislikesGiven:
        break;
    }
    return texts->profileStatsReviewsDislikesGiven();
}

QVariantList UserRankingPageState::metricItems() const
{
    QVariantList items;
    for (const LeaderboardMetric metric : selectorOrder())
        items.append(option(static_cast<int>(metric), metricLabel(metric)));
    return items;
}

// The values must stay the strings choosePeriod() accepts, as it ignores others.
QVariantList UserRankingPageState::periodItems() const
{
    S *texts = S::current();
    return {option(u"all"_s, texts->profileStatsFilterAll()), option(u"year"_s, texts->profileStatsFilterYear()),
            option(u"month"_s, texts->profileStatsFilterMonth())};
}

// Newest year first, down to firstYear inclusive; empty if the clock stands before firstYear.
QVariantList UserRankingPageState::yearItems() const
{
    QVariantList items;
    for (int year = today().year(); year >= firstYear; --year)
        items.append(option(year, QString::number(year)));
    return items;
}

QVariantList UserRankingPageState::monthItems() const
{
    QVariantList items;
    for (int month = 1; month <= 12; ++month)
        items.append(option(month, UserProfileStatsCharts::monthLabel(month)));
    return items;
}

// start() sets the period to "month" whatever the metric is, so requests take the period from here
// and not from _period.
QString UserRankingPageState::effectivePeriod() const
{
    return isTicketMetric(_metric) ? u"all"_s : _period;
}

bool UserRankingPageState::rankBlocked() const
{
    const QString code = errorCode();
    return _pages.loadState().failed() && (code == u"reelmonde_rank_required" || code == u"reelmonde_leyenda_required");
}

// Loaded entries win over loading and failure, so a further page that fails leaves the board
// visible. A successful answer with no entries is Content too.
UserRankingPageState::Body UserRankingPageState::body() const
{
    if (loading() && _entries.isEmpty())
        return Body::Loading;
    if (_pages.loadState().failed() && _entries.isEmpty())
        return Body::Failure;
    return Body::Content;
}

// Prefers the period the answer reports over the chosen one; after clearBoard() there is no answer
// and the chosen one counts. Exact dates need both ends of the range: with only a start, the
// general year or month text is used.
QString UserRankingPageState::periodRangeHint() const
{
    S *texts = S::current();
    if (isTicketMetric(_metric))
        return texts->profileStatsRangeAll();
    const QString period = _response ? _response->period : _period;
    if (period == u"all")
        return texts->profileStatsRangeAll();
    if (_response) {
        const QString start = _response->rangeStart.value_or(QString()).trimmed();
        const QString end = _response->rangeEnd.value_or(QString()).trimmed();
        if (!start.isEmpty() && !end.isEmpty())
            return texts->profileStatsRangeCustom(formatDate(start, false), formatDate(end, false));
    }
    return period == u"year" ? texts->profileStatsRangeYear() : texts->profileStatsRangeMonth();
}

// The bare title stands only during a load with nothing to show yet. After a failed first load the
// period is added, taken from the filters.
QString UserRankingPageState::headerTitle() const
{
    S *texts = S::current();
    if (loading() && _entries.isEmpty() && !_response)
        return texts->userRankingTitle();
    return texts->profileActivitySectionPeriod(texts->userRankingTitle(), periodRangeHint());
}

// A single entry gets no podium and stays an ordinary row: 1 entry gives 0, 2 give 2, 3 or more
// give 3.
int UserRankingPageState::podiumSize() const
{
    if (_entries.size() >= 3)
        return 3;
    return _entries.size() == 2 ? 2 : 0;
}

// Slots come in display order, while "index" keeps the place in _entries, so it can be passed to
// openProfile(). Step and share follow the place, but medal and "first" follow the rank: with a
// tie at rank 1, two slots are marked first.
QVariantList UserRankingPageState::podium() const
{
    const int size = podiumSize();
    if (size < 2)
        return {};
    const auto slot = [this](int index, double step, int share) {
        const LeaderboardEntry &entry = _entries.at(index);
        return QVariantMap {{u"index"_s, index},
                            {u"rank"_s, entry.rank},
                            {u"value"_s, QString::number(entry.value)},
                            {u"displayName"_s, UserRankingRowsModel::displayNameOf(entry.user)},
                            {u"avatarUrl"_s, entry.user.avatarUrl},
                            {u"step"_s, step},
                            {u"share"_s, share},
                            {u"medalColor"_s, medalColor(entry.rank)},
                            {u"first"_s, entry.rank == 1}};
    };
    // Second on the left, first in the middle (or on the right of two), third on the right.
    if (size == 3)
        return {slot(1, 0.6, 1), slot(0, 1.0, 1), slot(2, 0.45, 1)};
    return {slot(1, 0.6, 1), slot(0, 1.0, 2)};
}

// The loaded entries are searched first; the entry sent along with the last answer covers a viewer
// whose page is not loaded yet. Empty for a guest.
std::optional<LeaderboardEntry> UserRankingPageState::myQuickEntry() const
{
    const int viewer = viewerId();
    if (viewer < 1)
        return std::nullopt;
    for (const LeaderboardEntry &entry : _entries) {
        if (entry.user.id == viewer)
            return entry;
    }
    return _viewerEntry;
}

// An empty map means there is no own entry to show. Rank 7 gives the rankText "#7".
QVariantMap UserRankingPageState::myEntry() const
{
    const std::optional<LeaderboardEntry> entry = myQuickEntry();
    if (!entry)
        return {};
    return {{u"rank"_s, entry->rank},
            {u"rankText"_s, QString(u"#"_s + QString::number(entry->rank))},
            {u"value"_s, QString::number(entry->value)},
            {u"displayName"_s, UserRankingRowsModel::displayNameOf(entry->user)},
            {u"avatarUrl"_s, entry->user.avatarUrl}};
}

// The bound is the number of metrics, so the cast relies on the enum counting up from 0 without
// gaps. Choosing the current metric again does not reload.
void UserRankingPageState::chooseMetric(int metric)
{
    if (metric < 0 || metric >= LeaderboardMetrics::values().size())
        return;
    const auto chosen = static_cast<LeaderboardMetric>(metric);
    if (chosen == _metric)
        return;
    applyFilters({.metric = chosen});
}

void UserRankingPageState::choosePeriod(const QString &period)
{
    if (period != u"all" && period != u"year" && period != u"month")
        return;
    if (period == _period)
        return;
    applyFilters({.period = period});
}

void UserRankingPageState::chooseYear(int year)
{
    if (year == _selectedYear)
        return;
    applyFilters({.year = year});
}

void UserRankingPageState::chooseMonth(int month)
{
    if (month < 1 || month > 12 || month == _selectedMonth)
        return;
    applyFilters({.month = month});
}

// Only the fields set in `filters` change; the others keep their values. During a load the choice
// is dropped, and the signal is sent just so that the dropdown reads the old value again.
void UserRankingPageState::applyFilters(const Filters &filters)
{
    // The dropdown goes back to the current value at the next rebuild.
    if (loading()) {
        Q_EMIT filtersChanged();
        return;
    }
    // The metric goes first because the period check below depends on it. A ticket metric
    // overwrites the period, so going from there to Watches keeps "all" until another period is
    // chosen.
    if (filters.metric) {
        _metric = *filters.metric;
        if (isTicketMetric(_metric))
            _period = u"all"_s;
    }
    if (filters.period && !isTicketMetric(_metric))
        _period = *filters.period;
    if (filters.year)
        _selectedYear = *filters.year;
    if (filters.month)
        _selectedMonth = *filters.month;
    Q_EMIT filtersChanged();
    fetch(true);
}

// Brings the rows model in line with _entries, leaving out those on the podium. Example with a
// podium: 50 entries give offset 3 and 47 rows; when 50 more arrive, mid(3 + 47) appends exactly
// the new ones.
void UserRankingPageState::syncRows(bool reset)
{
    const int offset = showPodium() ? podiumSize() : 0;
    const int shown = _rows.rowCount();
    // Appending keeps the list where it is; a podium that grew takes rows and needs a rebuild.
    if (!reset && offset == _rowsOffset && _rowsOffset + shown <= _entries.size()) {
        _rows.append(_entries.mid(_rowsOffset + shown));
        return;
    }
    // If 2 entries filled a podium of two and a further page arrives, the offset goes from 2 to 3,
    // so the rows are rebuilt even without a reset.
    _rowsOffset = offset;
    _rows.replace(_entries.mid(offset), offset, viewerId(), showPodium());
}

// The rank is checked before anything is requested. A refusal empties the board only on a reset;
// otherwise the loaded entries stay and the failure is shown beside them.
void UserRankingPageState::fetch(bool reset)
{
    if (!reelmondeCurrentUserMeetsRankFeature(ReelmondeRankFeature::Ranking)) {
        if (reset)
            clearBoard();
        _pages.showFailure(LoadState::failedState(reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature::Ranking),
                                                  rankRequiredCode, false));
        return;
    }
    if (!reset) {
        _pages.loadMore();
        return;
    }
    // Has to come before the reload: with the old entries still there, body() would stay at
    // Content instead of Loading, showing the previous filters' members.
    clearBoard();
    // A reload supersedes a further page still on its way.
    _pages.reload();
}

// The viewer's entry goes too, or myQuickEntry() would return a rank from the previous filters.
// The rows are synced last, once _entries is empty.
void UserRankingPageState::clearBoard()
{
    _page = 1;
    _entries.clear();
    _response.reset();
    _viewerEntry.reset();
    syncRows(true);
}

// Sends only what the period needs: "month" sends year and month, "year" the year alone, "all"
// neither, even though both stay selected.
QCoro::Task<QVariantMap> UserRankingPageState::fetchPage(PagedList::Request request)
{
    const QString period = effectivePeriod();
    std::optional<int> year;
    std::optional<int> month;
    if (period != u"all")
        year = _selectedYear;
    if (period == u"month")
        month = _selectedMonth;
    QCoro::Task<QVariantMap> load = ReelmondeHomeFeedsApi::getLeaderboard(_metric, period, request.page, year, month);
    co_return co_await std::move(load);
}

// A failure returns before any member is touched, so entries, response and page number remain
// those of the last success.
PagedList::Outcome UserRankingPageState::applyAnswer(const QVariantMap &answer, PagedList::Request request)
{
    if (!reelmondeApiIsSuccess(answer)) {
        const QString text = reelmondeApiErrorMessage(answer).value_or(QString());
        const QString code = reelmondeApiCode(answer).value_or(QString());
        // A failed further page keeps the list; the next scroll asks for it again.
        return {.state = LoadState::failedState(text.isEmpty() ? S::current()->userRankingLoadError() : text, code),
                .hasMore = _pages.hasMore()};
    }
    const QVariant leaderboard = answer.value(u"leaderboard"_s);
    // A success without a usable leaderboard is taken as an empty last page, not as a failure:
    // nothing is added and there are no more pages.
    std::optional<LeaderboardResponse> response;
    if (leaderboard.canConvert<LeaderboardResponse>() && !leaderboard.isNull())
        response = leaderboard.value<LeaderboardResponse>();
    _response = response;
    // Replaced by each successful answer, further pages included, so an answer without a viewer
    // entry clears it.
    _viewerEntry = response ? response->viewerEntry : std::nullopt;
    _page = request.page;
    // Only a first page replaces the entries; later ones are added behind them, which the
    // appending in syncRows() counts on.
    if (request.first)
        _entries.clear();
    if (response)
        _entries.append(response->entries);
    // After the entries have changed, since both the podium size and the new rows are worked out
    // from them.
    syncRows(request.first);
    // With 3 pages in total, page 2 reports more to come and page 3 ends the list.
    return {.added = response ? int(response->entries.size()) : 0,
            .hasMore = response && request.page < response->totalPages};
}

void UserRankingPageState::listScrolled(qreal position, qreal maxExtent)
{
    _pages.scrolled(position, maxExtent);
}

void UserRankingPageState::setNavigation(AppNavigation *navigation)
{
    _navigation = navigation;
}

// A navigation set explicitly wins over the engine's. Null when this object belongs to no QML
// engine or the engine has no services, so callers must check.
AppNavigation *UserRankingPageState::navigation() const
{
    if (_navigation)
        return _navigation;
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::fromEngine(engine) : nullptr;
    return services ? services->navigation() : nullptr;
}

// Passes the member already loaded along with the username and opens the first tab; without a
// navigation nothing happens.
void UserRankingPageState::openMember(const ReelmondeUser &member)
{
    AppNavigation *nav = navigation();
    if (!nav)
        return;
    PublicProfileRouteExtra extra;
    extra.user = QVariant::fromValue(member);
    extra.initialTab = 0;
    nav->pushPublicProfile(member.username, extra);
}

// The index counts from the top of the whole board, podium included: under a podium of three the
// first row is index 3. An index outside the entries is ignored.
void UserRankingPageState::openProfile(int index)
{
    if (index < 0 || index >= _entries.size())
        return;
    openMember(_entries.at(index).user);
}

// Works for a viewer outside the loaded pages as well, through the entry sent with the answer;
// does nothing if there is none.
void UserRankingPageState::openMyProfile()
{
    if (const std::optional<LeaderboardEntry> entry = myQuickEntry())
        openMember(entry->user);
}
