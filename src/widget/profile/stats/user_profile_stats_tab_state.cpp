/*
 * Loads a member's or the community's watch statistics and shapes them into lists that QML can
 * draw. Completion restores the saved filters and starts fetch; a filter change saves the filters
 * and fetches again, and applyStatsAnswer stores either the result or the error. Breakdowns load
 * one view at a time through ensureBreakdown and are merged into the stored result. Two counters,
 * one for statistics and one for breakdowns, mark older answers as out of date. The list getters
 * compute from the stored result at each call, and changes are announced through stateChanged.
 */
#include "widget/profile/stats/user_profile_stats_tab_state.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_watch_stats_api.h"
#include "core/json_read.h"
#include "core/rank_feature_access.h"
#include "core/user_preferences.h"
#include "generated/s.h"
#include "model/library/rating_score_bucket.h"
#include "utils/profile_stats_breakdown_labels.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using View = UserProfileStatsCharts::View;

// Marks the answer of a request that threw instead of answering.
constexpr QStringView thrownKey = u"thrown";

// Turns an exception into an ordinary refused answer, so the callbacks run in either case and can
// clear their loading flags. The task is taken by value, so it lives in this coroutine's frame
// until it has answered.
QCoro::Task<QVariantMap> guarded(QCoro::Task<QVariantMap> request)
{
    try {
        QVariantMap answer = co_await std::move(request);
        co_return answer;
    } catch (...) {
        co_return reelmondeApiRefuseSilently({{thrownKey.toString(), true}});
    }
}

QString normalizePeriod(const QJsonValue &value)
{
    const QString period = value.isString() ? value.toString() : QString();
    // Anything but the three known periods, a non-string included, becomes "month".
    return period == u"all" || period == u"year" || period == u"month" ? period : u"month"_s;
}

// A number read as a whole one; none for anything else.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    // Truncated and then clamped, because converting a double outside the range of int is
    // undefined; 1e9 fits a 32-bit int. 2023.9 becomes 2023.
    return int(std::clamp(std::trunc(value.toDouble()), -1.0e9, 1.0e9));
}

int normalizeYear(const QJsonValue &value, int currentYear)
{
    const std::optional<int> year = wholeNumber(value);
    // A year out of range falls back to the current one, not to the nearest bound, unlike
    // normalizeMonth, where 15 becomes 12.
    if (!year || *year < UserProfileStatsTabState::firstYear || *year > currentYear)
        return currentYear;
    return *year;
}

int normalizeMonth(const QJsonValue &value, int currentMonth)
{
    const std::optional<int> month = wholeNumber(value);
    return month ? std::clamp(*month, 1, 12) : currentMonth;
}

QVariantMap item(const QVariant &value, const QString &text)
{
    return {{u"value"_s, value}, {u"text"_s, text}};
}

QVariantMap metric(const QString &value, const QString &label, const QString &icon = {})
{
    return {{u"value"_s, value}, {u"label"_s, label}, {u"icon"_s, icon}};
}

QVariantMap metric(int value, const QString &label, const QString &icon = {})
{
    return metric(QString::number(value), label, icon);
}

UserProfileWatchStats::Breakdown parseBreakdownList(const QVariantMap &data, const QString &key)
{
    const QVariant value = data.value(key);
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    return ProfileStatsBreakdown::listFromJson(QJsonArray::fromVariantList(value.toList()));
}

QVariantList rowsOf(const UserProfileWatchStats::Breakdown &rows, std::optional<StatsBreakdownTaxonomy> taxonomy)
{
    QVariantList list;
    for (const ProfileStatsBreakdown &row : rows) {
        // Without a taxonomy the label is shown as it came.
        const QString label = taxonomy ? localizedStatsBreakdownLabel(*taxonomy, row.label) : row.label;
        list.append(QVariantMap {{u"label"_s, label}, {u"count"_s, row.count}});
    }
    return list;
}

} // namespace

UserProfileStatsTabState::UserProfileStatsTabState(QObject *parent)
    : QObject(parent)
{
    const QDate today = QDate::currentDate();
    _selectedYear = today.year();
    _selectedMonth = today.month();
}

// Requests in flight find the state gone: QCoro::connect drops their continuation.
UserProfileStatsTabState::~UserProfileStatsTabState() = default;

void UserProfileStatsTabState::componentComplete()
{
    // From here on the setters may fetch by themselves. The filters have to be restored before the
    // fetch below, or the first request would go out with the constructor's defaults.
    _completed = true;
    restoreSavedFilters();
    Q_EMIT stateChanged();
    if (mayFetch())
        fetch();
}

void UserProfileStatsTabState::setUserId(int userId)
{
    if (_userId == userId)
        return;
    _userId = userId;
    Q_EMIT constructionChanged();
    constructionValuesChanged();
}

void UserProfileStatsTabState::setIsCommunity(bool community)
{
    if (_isCommunity == community)
        return;
    _isCommunity = community;
    Q_EMIT constructionChanged();
    constructionValuesChanged();
}

void UserProfileStatsTabState::constructionValuesChanged()
{
    // Before completion the start reads the values; the saved filters are read only then.
    if (_completed && mayFetch())
        fetch();
    Q_EMIT stateChanged();
}

void UserProfileStatsTabState::restoreSavedFilters()
{
    std::optional<QJsonObject> saved;
    try {
        saved = UserPreferences().getProfileStatsFilters();
    } catch (const PreferenceStoreError &) {
        // An unreadable value leaves the defaults.
    }
    if (!saved)
        return;
    // Saved values are checked before use, with today supplying the fallbacks and the latest year:
    // a saved year in the future becomes the current one.
    const QDate today = QDate::currentDate();
    _period = normalizePeriod(saved->value(u"period"));
    _selectedYear = normalizeYear(saved->value(u"year"), today.year());
    _selectedMonth = normalizeMonth(saved->value(u"month"), today.month());
}

void UserProfileStatsTabState::persistFilters() const
{
    try {
        UserPreferences().setProfileStatsFilters(_period, _selectedYear, _selectedMonth);
    } catch (const PreferenceStoreError &) {
        // The filter still applies to this tab; it is only not remembered.
    }
}

std::optional<int> UserProfileStatsTabState::requestYear() const
{
    // Year and month narrow the request step by step: "all" sends neither, "year" sends the year,
    // "month" sends both.
    return _period == u"all" ? std::nullopt : std::optional<int>(_selectedYear);
}

std::optional<int> UserProfileStatsTabState::requestMonth() const
{
    return _period == u"month" ? std::optional<int>(_selectedMonth) : std::nullopt;
}

QString UserProfileStatsTabState::breakdownCacheKey(const QString &dimension) const
{
    // March 2024 by genre gives "month|2024|3|genre".
    return _period + u'|' + QString::number(_selectedYear) + u'|' + QString::number(_selectedMonth) + u'|' + dimension;
}

void UserProfileStatsTabState::fetch()
{
    // Whatever runs is superseded: its statistics, and a breakdown that would otherwise land in the emptied
    // cache and keep the new result from asking for its own.
    const int serial = ++_statsSerial;
    // Raising the generation makes the callback of a running breakdown return early. It then can't
    // clear the loading flag itself, so that is done here; otherwise chooseChartView would go on
    // refusing.
    ++_breakdownGeneration;
    _breakdownLoading = false;
    _loadedBreakdownKeys.clear();
    // Checked after the counters moved, so an answer still under way can't replace the refusal. No
    // request is sent; the error fields are filled as after a refused answer, and clearing the
    // result lets body() show the failure.
    if (!reelmondeCurrentUserMeetsRankFeature(ReelmondeRankFeature::Stats)) {
        _loading = false;
        _errorMessage = reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature::Stats);
        _errorCode = u"reelmonde_rank_required"_s;
        _statusCode = 403;
        _stats.reset();
        Q_EMIT stateChanged();
        return;
    }
    // The previous result is kept while loading, so body() stays at Content and the spinner
    // appears just when there is nothing to show.
    _loading = true;
    _errorMessage.reset();
    _errorCode.reset();
    _statusCode.reset();
    Q_EMIT stateChanged();
    QCoro::Task<QVariantMap> request = _isCommunity
        ? ReelmondeWatchStatsApi::getCommunityWatchStats(_period, requestYear(), requestMonth(), _timeout)
        : ReelmondeWatchStatsApi::getUserProfileWatchStats(_userId, _period, requestYear(), requestMonth(), _timeout);
    QCoro::connect(guarded(std::move(request)), this, [this, serial](const QVariantMap &answer) {
        // If fetch 5 starts while fetch 4 is running, answer 4 finds the counter at 5 and is
        // dropped, whichever arrives first.
        if (serial != _statsSerial)
            return;
        applyStatsAnswer(answer);
    });
}

void UserProfileStatsTabState::applyStatsAnswer(const QVariantMap &answer)
{
    _loading = false;
    const QVariant stats = answer.value(u"stats"_s);
    // A successful answer must also hold statistics of the right type; without them it is handled
    // as a failure below.
    if (ApiResultView(answer).ok() && stats.canConvert<UserProfileWatchStats>()) {
        _stats = stats.value<UserProfileWatchStats>();
        _errorMessage.reset();
        _errorCode.reset();
        _statusCode.reset();
        Q_EMIT stateChanged();
        // fetch emptied the record of loaded breakdowns, so a view other than the activity chart
        // has to ask for its rows again, now for the new result.
        if (_chartView != View::Activity)
            ensureBreakdown(_chartView);
        return;
    }
    // A request that threw brings no text from the site, so it gets the general load error, as
    // does a refusal with an empty text.
    const QString message = answer.value(thrownKey.toString()).toBool() ? QString() : ApiResultView(answer).errorText();
    _errorMessage = message.isEmpty() ? S::current()->profileStatsLoadError() : message;
    const QVariant code = answer.value(u"code"_s);
    _errorCode = code.isNull() || !code.isValid() ? std::nullopt : std::optional<QString>(code.toString());
    const QVariant status = answer.value(u"statusCode"_s);
    // toInt reports failure through ok, so a status that isn't a number leaves the field empty
    // instead of 0.
    bool ok = false;
    const int statusNumber = status.toInt(&ok);
    _statusCode = !status.isNull() && ok ? std::optional<int>(statusNumber) : std::nullopt;
    // The old result has to go: body() reports Failure only without one, so keeping it would hide
    // the error.
    _stats.reset();
    Q_EMIT stateChanged();
}

void UserProfileStatsTabState::ensureBreakdown(View view)
{
    const QString dimension = UserProfileStatsCharts::dimension(view);
    // The rows are merged into the stored result, so without one there is nothing to ask for.
    if (dimension.isEmpty() || !_stats)
        return;
    const QString key = breakdownCacheKey(dimension);
    if (_loadedBreakdownKeys.contains(key))
        return;
    // Marks this request as the newest; an answer with an older generation is ignored.
    const int generation = ++_breakdownGeneration;
    _breakdownLoading = true;
    Q_EMIT stateChanged();
    QCoro::Task<QVariantMap> request = _isCommunity
        ? ReelmondeWatchStatsApi::getCommunityWatchStatsBreakdowns(dimension, _period, requestYear(), requestMonth(),
                                                                   _timeout)
        : ReelmondeWatchStatsApi::getUserProfileWatchStatsBreakdowns(_userId, dimension, _period, requestYear(),
                                                                     requestMonth(), _timeout);
    // The view and the key are captured as they are now, so the answer is filed under the filters
    // it was asked for.
    QCoro::connect(guarded(std::move(request)), this, [this, generation, view, key](const QVariantMap &answer) {
        if (generation != _breakdownGeneration)
            return;
        applyBreakdownAnswer(view, key, answer);
    });
}

void UserProfileStatsTabState::applyBreakdownAnswer(View view, const QString &key, const QVariantMap &answer)
{
    _breakdownLoading = false;
    if (!ApiResultView(answer).ok() || !_stats) {
        // A failure shows nothing: the key stays unrecorded, so choosing the view again asks again.
        Q_EMIT stateChanged();
        return;
    }
    const QVariantMap data = answer.value(u"data"_s).toMap();
    try {
        // copyWithBreakdowns tells the lists apart by position: content type, genre, subgenre,
        // country, style, director, cast. A list moved by one place would be taken for another
        // dimension.
        switch (view) {
        case View::Type:
            // One answer serves both lists of the type view, read through categoryRows and
            // styleRows.
            _stats = _stats->copyWithBreakdowns(parseBreakdownList(data, u"by_content_type"_s), {}, {}, {},
                                                parseBreakdownList(data, u"by_style"_s));
            break;
        case View::Genre:
            _stats = _stats->copyWithBreakdowns({}, parseBreakdownList(data, u"by_genre"_s));
            break;
        case View::Subgenre:
            _stats = _stats->copyWithBreakdowns({}, {}, parseBreakdownList(data, u"by_subgenre"_s));
            break;
        case View::Country:
            _stats = _stats->copyWithBreakdowns({}, {}, {}, parseBreakdownList(data, u"by_country"_s));
            break;
        case View::Director:
            _stats = _stats->copyWithBreakdowns({}, {}, {}, {}, {}, parseBreakdownList(data, u"by_director"_s));
            break;
        case View::Cast:
            _stats = _stats->copyWithBreakdowns({}, {}, {}, {}, {}, {}, parseBreakdownList(data, u"by_cast"_s));
            break;
        case View::Activity:
            break;
        }
    } catch (const JsonTypeError &) {
        // Rows of the wrong shape count as a failed breakdown.
        Q_EMIT stateChanged();
        return;
    }
    // Recorded after the merge, so rows of the wrong shape, which return above, can be asked for
    // again. An empty list is recorded too and isn't asked for again until the next fetch.
    _loadedBreakdownKeys.insert(key);
    Q_EMIT stateChanged();
}

void UserProfileStatsTabState::applyFilters(std::optional<QString> period, std::optional<int> year,
                                            std::optional<int> month)
{
    // Changes during a load are ignored, so the filters in use stay those of the running request.
    if (_loading)
        return;
    if (period)
        _period = *period;
    if (year)
        _selectedYear = *year;
    if (month)
        _selectedMonth = *month;
    Q_EMIT stateChanged();
    // The filters are stored before the request, so they are remembered even when it fails.
    persistFilters();
    fetch();
}

void UserProfileStatsTabState::choosePeriod(const QString &period)
{
    // Choosing the current period again does nothing, and an unknown one is refused, so this path
    // can't bring in a fourth value.
    if (period == _period || !(period == u"all" || period == u"year" || period == u"month"))
        return;
    applyFilters(period, {}, {});
}

void UserProfileStatsTabState::chooseYear(int year)
{
    // Same bounds as normalizeYear and yearItems, with the current year read anew at each call.
    if (year == _selectedYear || year < firstYear || year > QDate::currentDate().year())
        return;
    applyFilters({}, year, {});
}

void UserProfileStatsTabState::chooseMonth(int month)
{
    if (month == _selectedMonth || month < 1 || month > 12)
        return;
    applyFilters({}, {}, month);
}

void UserProfileStatsTabState::chooseChartView(View view)
{
    // The view stays put while anything loads, so the breakdown being awaited belongs to the
    // chosen view.
    if (view == _chartView || _breakdownLoading || _loading)
        return;
    _chartView = view;
    Q_EMIT stateChanged();
    if (view != View::Activity)
        ensureBreakdown(view);
}

void UserProfileStatsTabState::refresh()
{
    // Reloads the community's statistics and does nothing on a member's tab.
    if (_isCommunity)
        fetch();
}

QVariant UserProfileStatsTabState::statusCodeValue() const
{
    return _statusCode ? QVariant(*_statusCode) : QVariant::fromValue(nullptr);
}

QVariant UserProfileStatsTabState::statsValue() const
{
    return _stats ? QVariant::fromValue(*_stats) : QVariant::fromValue(nullptr);
}

UserProfileStatsTabState::Body UserProfileStatsTabState::body() const
{
    // Both special bodies need the result to be missing, so one that is loaded stays on screen
    // whatever the flags say.
    if (_loading && !_stats)
        return Body::Spinner;
    if (!_loading && _errorMessage && !_stats)
        return Body::Failure;
    return Body::Content;
}

QString UserProfileStatsTabState::title() const
{
    S *texts = S::current();
    const QString base = _isCommunity ? texts->membersCommunityStatsTitle() : texts->profileTabStats();
    if (!_stats)
        return base;
    // The hint comes from the loaded result, not from _period, so during a reload the title still
    // fits the figures shown.
    return texts->profileActivitySectionPeriod(base, UserProfileStatsCharts::periodRangeHint(*_stats));
}

QVariantList UserProfileStatsTabState::periodItems() const
{
    S *texts = S::current();
    return {item(u"all"_s, texts->profileStatsFilterAll()), item(u"year"_s, texts->profileStatsFilterYear()),
            item(u"month"_s, texts->profileStatsFilterMonth())};
}

QVariantList UserProfileStatsTabState::yearItems() const
{
    QVariantList items;
    // Newest first, down to firstYear, so the list grows by itself with each new year.
    for (int year = QDate::currentDate().year(); year >= firstYear; --year)
        items.append(item(year, QString::number(year)));
    return items;
}

QVariantList UserProfileStatsTabState::monthItems() const
{
    QVariantList items;
    for (int month = 1; month <= 12; ++month)
        items.append(item(month, UserProfileStatsCharts::monthLabel(month)));
    return items;
}

QVariantList UserProfileStatsTabState::chartViewItems() const
{
    QVariantList items;
    // The list is written out by hand, so a new view has to be added here to be offered.
    for (const View view :
         {View::Activity, View::Type, View::Genre, View::Subgenre, View::Country, View::Director, View::Cast})
        items.append(item(int(view), UserProfileStatsCharts::viewName(view)));
    return items;
}

QVariantList UserProfileStatsTabState::watchMetrics() const
{
    if (!_stats)
        return {};
    S *texts = S::current();
    const ProfileWatchCounts &watches = _stats->watches;
    return {metric(watches.logs, texts->profileStatsTotalLabel()),
            metric(watches.uniqueEntries, texts->profileStatsDistinctLabel()),
            metric(watches.repeats, texts->profileStatsRepeats()),
            metric(UserProfileStatsCharts::formatDuration(_stats->minutesWatched), texts->profileStatsHoursApprox())};
}

bool UserProfileStatsTabState::watchesEmpty() const
{
    // Logs and distinct entries must both be missing, so a result with entries but no logs still
    // counts as filled.
    return !_stats || (_stats->watches.logs <= 0 && _stats->watches.uniqueEntries < 1);
}

QString UserProfileStatsTabState::chartTitle() const
{
    return _stats ? UserProfileStatsCharts::chartTitle(_stats->activityChart.granularity) : QString();
}

QString UserProfileStatsTabState::chartSubtitle() const
{
    if (!_stats)
        return {};
    // Empty buckets count in the divisor: 15 logs over 30 buckets average 0.5. No average gives an
    // empty text.
    return UserProfileStatsCharts::watchActivityAverageLabel(_stats->watches.logs,
                                                             int(_stats->activityChart.buckets.size()))
        .value_or(QString());
}

QVariantList UserProfileStatsTabState::activityBuckets() const
{
    if (!_stats)
        return {};
    const QString &granularity = _stats->activityChart.granularity;
    // Taken once for the whole chart, so the bars share a scale: counts 2 and 8 give the heights
    // 21 and 84.
    const int max = activityMax();
    QVariantList buckets;
    for (const ProfileActivityBucket &bucket : _stats->activityChart.buckets)
        buckets.append(QVariantMap {{u"key"_s, bucket.key},
                                    {u"label"_s, bucket.label},
                                    {u"count"_s, bucket.count},
                                    {u"height"_s, UserProfileStatsCharts::activityBarHeight(bucket.count, max)},
                                    {u"tooltip"_s, UserProfileStatsCharts::chartTooltip(granularity, bucket)},
                                    {u"axisLabel"_s, UserProfileStatsCharts::chartAxisLabel(granularity, bucket)}});
    return buckets;
}

int UserProfileStatsTabState::activityMax() const
{
    // Starts at 0, so a missing result and a chart without buckets both read as having no counts.
    int max = 0;
    if (_stats) {
        for (const ProfileActivityBucket &bucket : _stats->activityChart.buckets)
            max = std::max(max, bucket.count);
    }
    return max;
}

bool UserProfileStatsTabState::activityHasCounts() const
{
    return activityMax() > 0;
}

QString UserProfileStatsTabState::busiestDayText() const
{
    // A busiest day with a count of 0 is treated as none.
    if (!_stats || !_stats->busiestDay || _stats->busiestDay->count <= 0)
        return {};
    S *texts = S::current();
    return texts->profileStatsBusiestDay() + u": "_s
        + UserProfileStatsCharts::formatBusiestDate(_stats->busiestDay->date) + u" · "_s
        + texts->profileStatsBusiestDayDetail(_stats->busiestDay->count);
}

QVariantList UserProfileStatsTabState::breakdownRows() const
{
    if (!_stats)
        return {};
    // The type view has two lists of its own, categoryRows and styleRows, so it gives no rows
    // here; neither does the activity chart.
    switch (_chartView) {
    case View::Genre:
        return rowsOf(_stats->byGenre, StatsBreakdownTaxonomy::Genre);
    case View::Subgenre:
        return rowsOf(_stats->bySubgenre, StatsBreakdownTaxonomy::Subgenre);
    case View::Country:
        return rowsOf(_stats->byCountry, StatsBreakdownTaxonomy::Country);
    case View::Director:
        // Directors and cast are names, so there is no taxonomy to translate them by.
        return rowsOf(_stats->byDirector, std::nullopt);
    case View::Cast:
        return rowsOf(_stats->byCast, std::nullopt);
    case View::Activity:
    case View::Type:
        break;
    }
    return {};
}

QVariantList UserProfileStatsTabState::categoryRows() const
{
    return _stats ? rowsOf(_stats->byContentType, StatsBreakdownTaxonomy::Category) : QVariantList();
}

QVariantList UserProfileStatsTabState::styleRows() const
{
    return _stats ? rowsOf(_stats->byStyle, StatsBreakdownTaxonomy::Style) : QVariantList();
}

QString UserProfileStatsTabState::styleEmptyText() const
{
    return !_stats || _stats->byStyle.isEmpty() ? S::current()->profileStatsStyleEmpty()
                                                : S::current()->profileStatsBreakdownEmpty();
}

QVariantList UserProfileStatsTabState::ratingMetrics() const
{
    if (!_stats)
        return {};
    S *texts = S::current();
    const std::optional<double> average = _stats->ratings.average;
    // The dash means no average at all; an average of 0 still reads "0.0".
    return {metric(_stats->ratings.count, texts->profileStatsRatingsCountShort()),
            metric(average ? QString::number(*average, 'f', 1) : u"—"_s, texts->profileStatsAvgRating())};
}

QVariantList UserProfileStatsTabState::ratingBuckets() const
{
    QVariantList buckets;
    if (_stats) {
        for (const RatingScoreBucket &bucket : _stats->ratings.distribution)
            buckets.append(QVariantMap {{u"score"_s, bucket.score}, {u"count"_s, bucket.count}});
    }
    return buckets;
}

QVariantList UserProfileStatsTabState::reviewMetrics() const
{
    if (!_stats)
        return {};
    S *texts = S::current();
    const ProfileReviewsSummary &reviews = _stats->reviews;
    QVariantList row {metric(reviews.total, texts->profileStatsTotalLabel()),
                      metric(reviews.rewatch, texts->profileStatsReviewsRewatch()),
                      metric(reviews.replies, texts->profileStatsReviewsReplies())};
    // Replies received are shown just for a member, so the community row has three items and the
    // member's four.
    if (!_isCommunity)
        row.append(metric(reviews.repliesReceived, texts->profileStatsReviewsReceived()));
    return row;
}

QVariantList UserProfileStatsTabState::reviewVoteMetrics() const
{
    if (!_stats)
        return {};
    S *texts = S::current();
    const ProfileReviewsSummary &reviews = _stats->reviews;
    // The community gets two vote figures under plain labels; a member's votes are split into
    // received and given.
    if (_isCommunity)
        return {metric(reviews.likesReceived, texts->profileStatsReviewsLikes(), u"thumb_up"_s),
                metric(reviews.dislikesReceived, texts->profileStatsReviewsDislikes(), u"thumb_down"_s)};
    return {metric(reviews.likesReceived, texts->profileStatsReviewsLikesReceived(), u"thumb_up"_s),
            metric(reviews.dislikesReceived, texts->profileStatsReviewsDislikesReceived(), u"thumb_down"_s),
            metric(reviews.likesGiven, texts->profileStatsReviewsLikesGiven(), u"thumb_up_filled"_s),
            metric(reviews.dislikesGiven, texts->profileStatsReviewsDislikesGiven(), u"thumb_down_filled"_s)};
}

QString UserProfileStatsTabState::ratingTooltip(double score, int count)
{
    return S::current()->profileStatsRatingDistributionTooltip(formatRatingDistributionScore(score), count);
}
