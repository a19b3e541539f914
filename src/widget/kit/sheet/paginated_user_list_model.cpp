#include "widget/kit/sheet/paginated_user_list_model.h"

#include "api/api_result.h"
#include "api/api_result_view.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

bool isTrue(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

int limitOf(const QVariant &v, int fallback)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const int limit = v.toInt();
        // A limit below 1 would ask for the same offset again and again.
        return limit >= 1 ? limit : fallback;
    }
    default:
        return fallback;
    }
}

QString textOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

} // namespace

PaginatedUserListModel::PaginatedUserListModel(int defaultLimit, PageLoader loader, RowBuilder rowBuilder,
                                               ErrorTextBuilder errorText, QObject *parent)
    : QAbstractListModel(parent)
    , _defaultLimit(std::max(1, defaultLimit))
    , _loader(std::move(loader))
    , _rowBuilder(rowBuilder ? std::move(rowBuilder) : RowBuilder(&PaginatedUserListModel::defaultRow))
    , _errorTextBuilder(std::move(errorText))
{
}

ReelmondeSheetUserRowData PaginatedUserListModel::defaultRow(const QVariantMap &member)
{
    ReelmondeSheetUserRowData row;
    row.userId = member.value(u"id"_s).toInt();
    const QString display = textOf(member.value(u"display_name"_s)).trimmed();
    row.title = display.isEmpty() ? textOf(member.value(u"username"_s)) : display;
    row.avatarUrl = textOf(member.value(u"avatar_url"_s));
    return row;
}

int PaginatedUserListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant PaginatedUserListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReelmondeSheetUserRowData &r = _rows.at(index.row());
    switch (role) {
    case UserIdRole:
        return r.userId;
    case TitleRole:
    case Qt::DisplayRole:
        return r.title;
    case AvatarUrlRole:
        return r.avatarUrl;
    case SubtitleRole:
        return r.subtitle;
    case TrailingTextRole:
        return r.trailingText;
    case TrailingBoldRole:
        return r.trailingBold;
    default:
        return {};
    }
}

QHash<int, QByteArray> PaginatedUserListModel::roleNames() const
{
    return {{UserIdRole, "userId"},
            {TitleRole, "title"},
            {AvatarUrlRole, "avatarUrl"},
            {SubtitleRole, "subtitle"},
            {TrailingTextRole, "trailingText"},
            {TrailingBoldRole, "trailingBold"}};
}

void PaginatedUserListModel::setLoadMoreDistance(qreal d)
{
    if (_loadMoreDistance == d)
        return;
    _loadMoreDistance = d;
    Q_EMIT stateChanged();
}

void PaginatedUserListModel::reload()
{
    loadPage(true);
}

void PaginatedUserListModel::loadMore()
{
    loadPage(false);
}

void PaginatedUserListModel::scrolled(qreal position, qreal maxExtent)
{
    if (!_hasMore || _loadingMore || _loading)
        return;
    if (position >= maxExtent - _loadMoreDistance)
        loadMore();
}

QCoro::Task<> PaginatedUserListModel::loadPage(bool reset)
{
    QPointer<PaginatedUserListModel> self(this);
    if (reset) {
        beginResetModel();
        _items.clear();
        _rows.clear();
        endResetModel();
        _loading = true;
        _errorText.clear();
        _offset = 0;
        _hasMore = true;
        _emptyRun = 0;
        ++_generation;
        // A further page still on its way belongs to the old list.
        _loadingMore = false;
        Q_EMIT stateChanged();
    } else {
        if (!_hasMore || _loadingMore)
            co_return;
        _loadingMore = true;
        Q_EMIT stateChanged();
    }
    const int generation = _generation;
    const int requested = reset ? 0 : _offset;

    QVariantMap reply;
    try {
        reply = co_await _loader(requested);
    } catch (const std::exception &e) {
        reply = reelmondeApiRefuse(QString::fromUtf8(e.what()));
    } catch (...) {
        reply = reelmondeApiRefuseSilently({});
    }
    if (!self || generation != _generation)
        co_return;

    if (!ApiResultView(reply).ok()) {
        const QString text = _errorTextBuilder ? _errorTextBuilder(ApiResultView(reply).errorText())
                                               : ApiResultView(reply).errorText();
        _loading = false;
        _loadingMore = false;
        if (reset)
            _errorText = text;
        Q_EMIT stateChanged();
        if (!reset)
            Q_EMIT furtherPageFailed(text);
        co_return;
    }

    QList<QVariantMap> users;
    for (const QVariant &u : reply.value(u"users"_s).toList()) {
        if (u.canConvert<QVariantMap>())
            users.append(u.toMap());
    }
    if (reset) {
        Q_EMIT firstPageLoaded(reply);
        if (!self || generation != _generation)
            co_return;
    }
    const bool hasMore = isTrue(reply.value(u"has_more"_s));
    const int limit = limitOf(reply.value(u"limit"_s), _defaultLimit);

    if (!users.isEmpty()) {
        beginInsertRows({}, int(_rows.size()), int(_rows.size() + users.size() - 1));
        for (const QVariantMap &u : std::as_const(users)) {
            _items.append(u);
            _rows.append(_rowBuilder(u));
        }
        endInsertRows();
    }
    _offset = requested + limit;
    _emptyRun = users.isEmpty() ? _emptyRun + 1 : 0;
    // A run of empty pages that never ends would loop; give up on it as if the list were complete.
    _hasMore = hasMore && _emptyRun < maxEmptyPageRun;
    if (!users.isEmpty() || !_hasMore)
        _loading = false;
    _loadingMore = false;
    _errorText.clear();
    Q_EMIT stateChanged();

    if (users.isEmpty() && _hasMore)
        loadPage(false);
}
