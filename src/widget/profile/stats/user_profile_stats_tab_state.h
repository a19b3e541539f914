#pragma once

#include "api/page_request_timeout.h"
#include "model/profile/user_profile_watch_stats.h"
#include "widget/profile/stats/user_profile_stats_charts.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

/// The state of the watch statistics of one member or of the whole community: the saved period filter
/// (one for every profile and the community page), the viewer's rank gate before any request, the statistics
/// of the chosen period, the breakdown of the chosen chart view loaded once per result and filter, and the
/// texts and rows the tab's sections show. Only the answer of the latest statistics request applies, and only
/// that of the latest breakdown request, which every new statistics request also supersedes.
class UserProfileStatsTabState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The member shown; 0 in community mode.
    Q_PROPERTY(int userId READ userId WRITE setUserId NOTIFY constructionChanged FINAL)
    Q_PROPERTY(bool isCommunity READ isCommunity WRITE setIsCommunity NOTIFY constructionChanged FINAL)
    /// "all", "year" or "month", and the year and month filters (kept while the period hides them).
    Q_PROPERTY(QString period READ period NOTIFY stateChanged FINAL)
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY stateChanged FINAL)
    Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY stateChanged FINAL)
    Q_PROPERTY(UserProfileStatsCharts::View chartView READ chartView NOTIFY stateChanged FINAL)
    /// A statistics request is under way (also before the first one).
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool breakdownLoading READ breakdownLoading NOTIFY stateChanged FINAL)
    /// A result is shown while a new one loads: drawn dimmed, its controls ignore input.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged FINAL)
    /// The status of the last failure (403 for the rank gate), or null.
    Q_PROPERTY(QVariant statusCode READ statusCodeValue NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY stateChanged FINAL)
    /// The loaded UserProfileWatchStats, or null.
    Q_PROPERTY(QVariant stats READ statsValue NOTIFY stateChanged FINAL)
    Q_PROPERTY(Body body READ body NOTIFY stateChanged FINAL)
    /// "Statistics" or "Stats", with the loaded period's hint once there is a result.
    Q_PROPERTY(QString title READ title NOTIFY stateChanged FINAL)
    /// The filter dropdowns' entries ({value, text}) and which of them show.
    Q_PROPERTY(QVariantList periodItems READ periodItems NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList yearItems READ yearItems NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList monthItems READ monthItems NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showYearFilter READ showYearFilter NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showMonthFilter READ showMonthFilter NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList chartViewItems READ chartViewItems NOTIFY stateChanged FINAL)

    /// The Watched section: its metrics ({value, label, icon}), whether the period has no watches, the
    /// activity chart's title, subtitle (empty for none) and bars ({key, label, count, tooltip, axisLabel}),
    /// whether any bar counts, and the busiest day's line (empty for none).
    Q_PROPERTY(QVariantList watchMetrics READ watchMetrics NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool watchesEmpty READ watchesEmpty NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString chartSubtitle READ chartSubtitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList activityBuckets READ activityBuckets NOTIFY stateChanged FINAL)
    Q_PROPERTY(int activityMax READ activityMax NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool activityHasCounts READ activityHasCounts NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString busiestDayText READ busiestDayText NOTIFY stateChanged FINAL)
    /// The chart of a breakdown view: its rows ({label, count}, labels as shown), their largest count and the
    /// empty text; the Type view's two lists with the style chart's empty text.
    Q_PROPERTY(QVariantList breakdownRows READ breakdownRows NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString breakdownEmptyText READ breakdownEmptyText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList categoryRows READ categoryRows NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList styleRows READ styleRows NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString styleEmptyText READ styleEmptyText NOTIFY stateChanged FINAL)
    /// The Ratings section: metrics, whether there are ratings, and the 19 half-step buckets.
    Q_PROPERTY(QVariantList ratingMetrics READ ratingMetrics NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasRatings READ hasRatings NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList ratingBuckets READ ratingBuckets NOTIFY stateChanged FINAL)
    /// The Reviews section's two rows.
    Q_PROPERTY(QVariantList reviewMetrics READ reviewMetrics NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList reviewVoteMetrics READ reviewVoteMetrics NOTIFY stateChanged FINAL)

public:
    enum class Body { Spinner, Failure, Content };
    Q_ENUM(Body)
    using View = UserProfileStatsCharts::View;

    /// The statistics of a period: (member id or 0 in community mode, period, year, month, timeout).
    using StatsRequest
        = std::function<QCoro::Task<QVariantMap>(int userId, QString period, std::optional<int> year,
                                                 std::optional<int> month, std::chrono::milliseconds timeout)>;

    static constexpr int firstYear = 2010;

    explicit UserProfileStatsTabState(QObject *parent = nullptr);
    ~UserProfileStatsTabState() override;

    void classBegin() override { }
    void componentComplete() override;

    int userId() const { return _userId; }
    void setUserId(int userId);
    bool isCommunity() const { return _isCommunity; }
    void setIsCommunity(bool community);
    QString period() const { return _period; }
    int selectedYear() const { return _selectedYear; }
    int selectedMonth() const { return _selectedMonth; }
    View chartView() const { return _chartView; }
    bool loading() const { return _loading; }
    bool breakdownLoading() const { return _breakdownLoading; }
    bool refreshing() const { return _loading && _stats.has_value(); }
    QString errorMessage() const { return _errorMessage.value_or(QString()); }
    QString errorCode() const { return _errorCode.value_or(QString()); }
    std::optional<int> statusCode() const { return _statusCode; }
    QVariant statusCodeValue() const;
    bool hasStats() const { return _stats.has_value(); }
    const std::optional<UserProfileWatchStats> &stats() const { return _stats; }
    QVariant statsValue() const;
    Body body() const;
    QString title() const;
    QVariantList periodItems() const;
    QVariantList yearItems() const;
    QVariantList monthItems() const;
    bool showYearFilter() const { return _period != u"all"; }
    bool showMonthFilter() const { return _period == u"month"; }
    QVariantList chartViewItems() const;
    QVariantList watchMetrics() const;
    bool watchesEmpty() const;
    QString chartTitle() const;
    QString chartSubtitle() const;
    QVariantList activityBuckets() const;
    int activityMax() const;
    bool activityHasCounts() const;
    QString busiestDayText() const;
    QVariantList breakdownRows() const;
    QString breakdownEmptyText() const { return UserProfileStatsCharts::breakdownEmptyText(_chartView); }
    QVariantList categoryRows() const;
    QVariantList styleRows() const;
    QString styleEmptyText() const;
    QVariantList ratingMetrics() const;
    bool hasRatings() const { return _stats && _stats->ratings.count > 0; }
    QVariantList ratingBuckets() const;
    QVariantList reviewMetrics() const;
    QVariantList reviewVoteMetrics() const;

    /// The breakdown cache's key of a dimension: period|year|month|dimension.
    QString breakdownCacheKey(const QString &dimension) const;
    const QSet<QString> &loadedBreakdownKeys() const { return _loadedBreakdownKeys; }

    /// The time a request may take; none by default.
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    /// A filter dropdown's choice: the value already shown, or any choice while a result loads, does nothing.
    Q_INVOKABLE void choosePeriod(const QString &period);
    Q_INVOKABLE void chooseYear(int year);
    Q_INVOKABLE void chooseMonth(int month);
    /// The chart view selector's choice; ignored while a breakdown loads.
    Q_INVOKABLE void chooseChartView(UserProfileStatsCharts::View view);
    /// Pull to refresh: community mode only.
    Q_INVOKABLE void refresh();
    /// The gate and the statistics request.
    void fetch();
    /// The tooltip of rating bucket `score` with `count` ratings.
    Q_INVOKABLE static QString ratingTooltip(double score, int count);

Q_SIGNALS:
    void constructionChanged();
    void stateChanged();

private:
    void restoreSavedFilters();
    void applyFilters(std::optional<QString> period, std::optional<int> year, std::optional<int> month);
    void persistFilters() const;
    void applyStatsAnswer(const QVariantMap &answer);
    void ensureBreakdown(View view);
    void applyBreakdownAnswer(View view, const QString &key, const QVariantMap &answer);
    bool mayFetch() const { return _isCommunity || _userId > 0; }
    void constructionValuesChanged();
    std::optional<int> requestYear() const;
    std::optional<int> requestMonth() const;

    int _userId = 0;
    bool _isCommunity = false;
    bool _completed = false;
    QString _period = QStringLiteral("month");
    int _selectedYear = 0;
    int _selectedMonth = 0;
    View _chartView = View::Activity;
    bool _loading = true;
    bool _breakdownLoading = false;
    std::optional<QString> _errorMessage;
    std::optional<QString> _errorCode;
    std::optional<int> _statusCode;
    std::optional<UserProfileWatchStats> _stats;
    QSet<QString> _loadedBreakdownKeys;
    /// Raised by every breakdown request and every statistics request: only the latest breakdown applies.
    int _breakdownGeneration = 0;
    /// Raised by every statistics request: only the latest one's answer applies.
    int _statsSerial = 0;
    std::chrono::milliseconds _timeout = pageRequestTimeout;
};
