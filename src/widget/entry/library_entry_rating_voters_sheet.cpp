/*
 * Feeds the sheet of an entry's voters with paged rows and a summary above them. A new entry id or
 * scope clears the summary and reloads the page model, whose loader reads the current id and scope
 * when it is called. The first page's reply then returns through readSummary, which replaces the
 * total, the average and the distribution together. Until that happens, or where the reply lacks a
 * number, the total and average supplied by the opener are shown.
 */
#include "widget/entry/library_entry_rating_voters_sheet.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "model/library/rating_score_bucket.h"

#include <QJsonArray>
#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int votersPageSize = 100;

QVariantList bucketMaps(const QList<RatingScoreBucket> &buckets)
{
    QVariantList maps;
    for (const RatingScoreBucket &bucket : buckets)
        maps.append(QVariantMap {{u"score"_s, bucket.score}, {u"count"_s, bucket.count}});
    return maps;
}

// Tests the stored type, not whether the value converts, so the text "12", a boolean and null are
// all refused.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString siteDate(const QVariant &value)
{
    const QString text = jsonTextForm(QJsonValue::fromVariant(value)).trimmed();
    // A zero date becomes empty, which sends voterDate on to its next field.
    return text == u"0000-00-00 00:00:00" ? QString() : text;
}

} // namespace

LibraryEntryRatingVotersModel::LibraryEntryRatingVotersModel(QObject *parent)
    : QObject(parent)
    , _distribution(bucketMaps(RatingScoreBucket::emptyHalfStepDistribution()))
{
    QPointer<LibraryEntryRatingVotersModel> self(this);
    // The lambda is not a coroutine itself: it passes on the request's task, so its captures are
    // not needed once it returns. The page model stores it, hence the QPointer instead of a plain
    // `this`.
    const auto loader = [self](int offset) -> QCoro::Task<QVariantMap> {
        // The entry and the scope of the moment the page was asked for.
        const int entryId = self ? self->_entryId : 0;
        const QString scope = self ? self->_userScope : QString();
        QCoro::Task<QVariantMap> request = ReelmondeApi::getLibraryEntryRatingVoters(entryId, offset, scope);
        return request;
    };
    _pages = std::make_unique<PaginatedUserListModel>(votersPageSize, loader, &LibraryEntryRatingVotersModel::voterRow,
                                                      &LibraryEntryRatingVotersModel::errorText);
    connect(_pages.get(), &PaginatedUserListModel::firstPageLoaded, this, &LibraryEntryRatingVotersModel::readSummary);
    // Signing in or out changes canFilterByFollowing and headerShown, which both notify through
    // summaryChanged.
    if (AppState *state = AppState::current())
        connect(state, &AppState::authTokenChanged, this, &LibraryEntryRatingVotersModel::summaryChanged);
}

void LibraryEntryRatingVotersModel::setEntryId(int id)
{
    if (_entryId == id)
        return;
    _entryId = id;
    Q_EMIT entryIdChanged();
    // The old numbers go before the reload, so the new entry is not shown with the summary of the
    // previous one. The chosen scope is kept.
    _total.reset();
    _average.reset();
    _distribution = bucketMaps(RatingScoreBucket::emptyHalfStepDistribution());
    Q_EMIT summaryChanged();
    _pages->reload();
}

QVariant LibraryEntryRatingVotersModel::ratingAverage() const
{
    return _ratingAverage ? QVariant(*_ratingAverage) : QVariant::fromValue(nullptr);
}

void LibraryEntryRatingVotersModel::setRatingAverage(const QVariant &average)
{
    const bool number = isNumber(average) && std::isfinite(average.toDouble());
    _ratingAverage = number ? std::optional<double>(average.toDouble()) : std::nullopt;
    Q_EMIT summaryChanged();
}

void LibraryEntryRatingVotersModel::setRatingTotal(int total)
{
    if (_ratingTotal == total)
        return;
    _ratingTotal = total;
    Q_EMIT summaryChanged();
}

bool LibraryEntryRatingVotersModel::canFilterByFollowing() const
{
    return AppState::hasMemberSession();
}

int LibraryEntryRatingVotersModel::shownTotal() const
{
    // A total of 0 from the first page still counts as known: with ratingTotal at 12 the result is
    // 0, not 12.
    return _total.value_or(_ratingTotal);
}

QString LibraryEntryRatingVotersModel::summaryText() const
{
    const int total = shownTotal();
    if (total <= 0)
        return {};
    // The average falls back separately from the total, so a reply with only a total is paired
    // with the opener's average. An average of 7.38 is shown as "7.4".
    const std::optional<double> average = _average ? _average : _ratingAverage;
    if (!average)
        return S::current()->profileStatsRatingsCount(total);
    return S::current()->entryRatingVotersSummary(total, QString::number(*average, 'f', 1));
}

ReelmondeSheetUserRowData LibraryEntryRatingVotersModel::voterRow(const QVariantMap &voter)
{
    ReelmondeSheetUserRowData row;
    const QVariant id = voter.value(u"id"_s);
    // Only a numeric id is accepted; an id sent as text gives 0.
    row.userId = isNumber(id) ? id.toInt() : 0;
    const QVariant name = voter.value(u"display_name"_s);
    row.title = name.typeId() == QMetaType::QString ? name.toString() : QString();
    const QVariant avatar = voter.value(u"avatar_url"_s);
    row.avatarUrl = avatar.typeId() == QMetaType::QString ? avatar.toString() : QString();
    row.subtitle = voterDate(voter);
    const QVariant rating = voter.value(u"rating"_s);
    double value = 0.0;
    if (isNumber(rating)) {
        value = rating.toDouble();
    } else if (rating.typeId() == QMetaType::QString) {
        // The rating, unlike the id, may come as text: " 7.5 " is read as 7.5, and text that is
        // not a number as 0.0.
        bool ok = false;
        value = rating.toString().trimmed().toDouble(&ok);
        if (!ok)
            value = 0.0;
    }
    if (!std::isfinite(value))
        value = 0.0;
    row.trailingText = QString::number(value, 'f', 1);
    row.trailingBold = true;
    return row;
}

QString LibraryEntryRatingVotersModel::voterDate(const QVariantMap &voter)
{
    QString text = siteDate(voter.value(u"updated_at"_s));
    // The creation date is read only when the update date is empty or zero.
    if (text.isEmpty())
        text = siteDate(voter.value(u"created_at"_s));
    if (text.isEmpty())
        return {};
    return formatDate(convertUtcToLocal(text), true);
}

QString LibraryEntryRatingVotersModel::errorText(const QString &errorMessage)
{
    const QString trimmed = errorMessage.trimmed();
    return trimmed.isEmpty() ? S::current()->ratingVotersLoadError() : trimmed;
}

void LibraryEntryRatingVotersModel::setUserScope(const QString &scope)
{
    if (scope != u"all" && scope != u"following")
        return;
    // A change during a load is dropped, not queued: the scope keeps its value, and no reload
    // starts while a page of the old scope is on its way.
    if (scope == _userScope || _pages->loading() || _pages->loadingMore())
        return;
    // Must be set before the reload, because the loader takes the scope from this field.
    _userScope = scope;
    _total.reset();
    _average.reset();
    _distribution = bucketMaps(RatingScoreBucket::emptyHalfStepDistribution());
    Q_EMIT summaryChanged();
    _pages->reload();
}

QString LibraryEntryRatingVotersModel::bucketTooltip(double score, int count)
{
    return S::current()->profileStatsRatingDistributionTooltip(formatRatingDistributionScore(score), count);
}

void LibraryEntryRatingVotersModel::readSummary(const QVariantMap &reply)
{
    const QVariant total = reply.value(u"total"_s);
    // A missing or non-numeric total is stored as unknown, not as 0, so that shownTotal can fall
    // back to ratingTotal.
    _total = isNumber(total) ? std::optional<int>(total.toInt()) : std::nullopt;
    const QVariant average = reply.value(u"average"_s);
    _average = isNumber(average) && std::isfinite(average.toDouble()) ? std::optional<double>(average.toDouble())
                                                                      : std::nullopt;
    const QJsonValue list = QJsonValue::fromVariant(reply.value(u"distribution"_s));
    try {
        // A reply without a list passes nullopt to the parser. If the parser throws, the total and
        // average read above are kept and only the chart is emptied.
        _distribution = bucketMaps(RatingScoreBucket::distributionFromJsonList(
            list.isArray() ? std::optional<QJsonArray>(list.toArray()) : std::nullopt));
    } catch (const JsonTypeError &) {
        // A bucket of the wrong shape: the chart stays empty rather than half filled.
        _distribution = bucketMaps(RatingScoreBucket::emptyHalfStepDistribution());
    }
    // Emitted once, after all three values are set, so bindings do not see a new total beside an
    // old chart.
    Q_EMIT summaryChanged();
}
