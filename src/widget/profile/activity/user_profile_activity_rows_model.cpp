/*
 * Turns a mixed list of activity items into flat rows that QML reads through roles. Items arrive
 * as variants, are converted by `rowOf` and kept by value in `_rows`, which `data` and the
 * index-based getters read. The month header is not stored: it follows from a row and the row
 * above it, so removing a row can change its neighbour's header. Changes to `_rows` sit between
 * the begin and end calls of `QAbstractListModel`, which attached views need to stay in step.
 */
#include "widget/profile/activity/user_profile_activity_rows_model.h"

#include "core/app_state.h"
#include "generated/s.h"
#include "model/profile/user_profile_rating_item.h"
#include "model/profile/user_profile_review_item.h"
#include "model/profile/user_profile_watch_item.h"
#include "widget/profile/profile_watch_dates.h"

using namespace Qt::StringLiterals;

UserProfileActivityRowsModel::UserProfileActivityRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int UserProfileActivityRowsModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent, which is itself a row, must report none.
    return parent.isValid() ? 0 : int(_rows.size());
}

bool UserProfileActivityRowsModel::monthHeaderAt(int row) const
{
    // `at()` needs a row in range; `data` has checked it before calling.
    const Row &current = _rows.at(row);
    if (!current.isWatch)
        return false;
    // Only the row directly above counts: month keys A, A, B put headers on rows 0 and 2. Testing
    // row 0 first keeps the lookup from reaching row -1.
    return row == 0 || _rows.at(row - 1).monthKey != current.monthKey;
}

QVariant UserProfileActivityRowsModel::data(const QModelIndex &index, int role) const
{
    // Refuses an index of another model, past the last row or with a parent, so the `at()` below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case EntryRole:
        return QVariant::fromValue(row.entry);
    case EntryIdRole:
        return row.entry.id;
    case RatingRole:
        // A variant holding `nullptr` reaches QML as null, whereas an empty variant would arrive
        // as undefined.
        return row.rating ? QVariant(*row.rating) : QVariant::fromValue(nullptr);
    case DateTextRole:
        return row.dateText;
    case DateLabelRole:
        return row.dateLabel;
    case ReviewRole:
        return row.review.value_or(QVariant::fromValue(nullptr));
    case ReviewIdRole:
        return row.reviewId;
    case ShowMonthHeaderRole:
        return monthHeaderAt(index.row());
    case DiaryDayRole:
        return row.diaryDate ? row.diaryDate->day() : 0;
    case DiaryMonthRole:
        return row.diaryDate ? profileWatchDiaryMonthBadge(*row.diaryDate, S::current()->languageCode()) : QString();
    case DiaryYearRole:
        return row.diaryDate ? row.diaryDate->year() : 0;
    case AuthorRole:
        return row.author ? QVariant::fromValue(*row.author) : QVariant::fromValue(nullptr);
    case IsOwnRole: {
        const AppState *state = AppState::current();
        const int viewerId = state ? state->currentUser().id : 0;
        // The lower bound matters without an app state: the viewer is then 0 and would otherwise
        // match an author whose id is 0.
        return viewerId >= 1 && row.author && row.author->userId == viewerId;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> UserProfileActivityRowsModel::roleNames() const
{
    return {{EntryRole, "entry"},         {EntryIdRole, "entryId"},
            {RatingRole, "rating"},       {DateTextRole, "dateText"},
            {DateLabelRole, "dateLabel"}, {ReviewRole, "review"},
            {ReviewIdRole, "reviewId"},   {ShowMonthHeaderRole, "showMonthHeader"},
            {DiaryDayRole, "diaryDay"},   {DiaryMonthRole, "diaryMonth"},
            {DiaryYearRole, "diaryYear"}, {AuthorRole, "author"},
            {IsOwnRole, "isOwn"}};
}

// The stored type must match exactly; nothing is converted, and another type gives no row.
std::optional<UserProfileActivityRowsModel::Row> UserProfileActivityRowsModel::rowOf(const QVariant &item)
{
    Row row;
    if (item.metaType() == QMetaType::fromType<UserProfileWatchItem>()) {
        const auto watch = item.value<UserProfileWatchItem>();
        row.entry = watch.entry;
        row.rating = watch.rating;
        row.dateLabel = profileWatchDiaryDateLabel(watch);
        row.isWatch = true;
        row.monthKey = profileWatchDiaryMonthKey(watch);
        row.diaryDate = profileWatchDiaryDate(watch);
        return row;
    }
    if (item.metaType() == QMetaType::fromType<UserProfileRatingItem>()) {
        const auto rating = item.value<UserProfileRatingItem>();
        row.entry = rating.entry;
        row.rating = rating.rating;
        row.dateText = rating.updatedAt;
        row.author = rating.author;
        return row;
    }
    if (item.metaType() == QMetaType::fromType<UserProfileReviewItem>()) {
        const auto review = item.value<UserProfileReviewItem>();
        row.entry = review.entry;
        row.rating = review.rating;
        row.review = QVariant::fromValue(review.review);
        row.reviewId = review.review.id;
        row.author = review.author;
        return row;
    }
    return std::nullopt;
}

QList<UserProfileActivityRowsModel::Row> UserProfileActivityRowsModel::rowsOf(const QVariantList &items) const
{
    QList<Row> rows;
    for (const QVariant &item : items) {
        // Skipped items leave no gap, so 15 items with one of another type give 14 rows.
        if (std::optional<Row> row = rowOf(item))
            rows.append(std::move(*row));
    }
    return rows;
}

void UserProfileActivityRowsModel::replaceItems(const QVariantList &items)
{
    beginResetModel();
    _rows = rowsOf(items);
    endResetModel();
}

void UserProfileActivityRowsModel::appendItems(const QVariantList &items)
{
    const QList<Row> rows = rowsOf(items);
    // An empty page would give `beginInsertRows` a last row before its first, which Qt does not
    // allow.
    if (rows.isEmpty())
        return;
    const int first = int(_rows.size());
    // The last row is inclusive: 15 rows added to 30 are announced as 30 to 44.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    _rows.append(rows);
    endInsertRows();
}

void UserProfileActivityRowsModel::removeItem(int row)
{
    if (row < 0 || row >= _rows.size())
        return;
    beginRemoveRows({}, row, row);
    _rows.removeAt(row);
    endRemoveRows();
    // The row that moved up may now start a month.
    if (row < _rows.size()) {
        const QModelIndex moved = index(row);
        // With months May, May, April, removing row 0 gives the second May row the header.
        Q_EMIT dataChanged(moved, moved, {ShowMonthHeaderRole});
    }
}

void UserProfileActivityRowsModel::clear()
{
    if (_rows.isEmpty())
        return;
    beginResetModel();
    _rows.clear();
    endResetModel();
}

QList<UserProfileActivityEntry> UserProfileActivityRowsModel::entries() const
{
    // One entry per row in row order, so a row number is also an index into this list.
    QList<UserProfileActivityEntry> list;
    list.reserve(_rows.size());
    for (const Row &row : _rows)
        list.append(row.entry);
    return list;
}

const UserProfileActivityEntry *UserProfileActivityRowsModel::entryAt(int row) const
{
    // Points into `_rows`, so the pointer must not be kept across a change of the rows.
    return row >= 0 && row < _rows.size() ? &_rows.at(row).entry : nullptr;
}

int UserProfileActivityRowsModel::authorIdAt(int row) const
{
    if (row < 0 || row >= _rows.size() || !_rows.at(row).author)
        return 0;
    return _rows.at(row).author->userId;
}
