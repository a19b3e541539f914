/*
 * Feeds a list view with rows fetched page by page. The paged list decides when to load and calls
 * the guarded loader with an offset; the reply goes to applyPage, which appends rows and returns
 * the next offset. Raw member maps and built rows are appended and cleared together, so both lists
 * share their indexes. A reload empties the model before it asks for pages again.
 */
#include "widget/kit/sheet/paginated_user_list_model.h"

#include "api/api_result.h"
#include "api/api_result_view.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Demands a real boolean: the number 1 or the string "true" counts as false here, although
// QVariant would convert both to true.
bool isTrue(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// Accepts numeric types only, so a missing limit or the string "20" gives the fallback.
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

// A loader that throws fails the page with the exception's text.
QCoro::Task<QVariantMap> guardedPage(PaginatedUserListModel::PageLoader loader, int offset)
{
    QVariantMap reply;
    try {
        // The loader may throw before it even returns a task, so the call sits inside the try
        // together with the await.
        QCoro::Task<QVariantMap> page = loader(offset);
        reply = co_await std::move(page);
    } catch (const std::exception &e) {
        reply = reelmondeApiRefuse(QString::fromUtf8(e.what()));
    } catch (...) {
        reply = reelmondeApiRefuseSilently({});
    }
    co_return reply;
}

} // namespace

// A default limit below 1 is raised to 1, which keeps the fallback step of the offset positive.
// Without a row builder, defaultRow builds the rows.
PaginatedUserListModel::PaginatedUserListModel(int defaultLimit, PageLoader loader, RowBuilder rowBuilder,
                                               ErrorTextBuilder errorText, QObject *parent)
    : QAbstractListModel(parent)
    , _defaultLimit(std::max(1, defaultLimit))
    , _loader(std::move(loader))
    , _rowBuilder(rowBuilder ? std::move(rowBuilder) : RowBuilder(&PaginatedUserListModel::defaultRow))
    , _errorTextBuilder(std::move(errorText))
    , _pages(0, this)
{
    _pages.setLoadMoreDistance(_loadMoreDistance);
    // The list only loads as it is scrolled: a sheet's first page fills it.
    _pages.setFillsView(false);
    connect(&_pages, &PagedList::changed, this, &PaginatedUserListModel::stateChanged);
    connect(&_pages, &PagedList::furtherPageFailed, this, &PaginatedUserListModel::furtherPageFailed);
    // The request's page number is used as a member offset here, not as a page index.
    _pages.setSource<QVariantMap>(
        [this](PagedList::Request request) { return guardedPage(_loader, request.page); },
        [this](const QVariantMap &reply, PagedList::Request request) { return applyPage(reply, request); },
        [](PagedList::Request) { return reelmondeApiNetworkFail(); });
}

// A display name made of spaces only counts as empty and gives way to the user name. Text fields
// that are not strings become empty, and a missing id becomes 0.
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
    // Rejects invalid or out-of-range indexes and those of another model, which keeps the row
    // access below within bounds.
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
    _pages.setLoadMoreDistance(d);
    Q_EMIT stateChanged();
}

void PaginatedUserListModel::reload()
{
    beginResetModel();
    _items.clear();
    _rows.clear();
    endResetModel();
    // Cleared before loading, so that empty pages of the old list do not count against the new
    // one.
    _emptyRun = 0;
    _pages.reload();
}

PagedList::Outcome PaginatedUserListModel::applyPage(const QVariantMap &reply, PagedList::Request request)
{
    // A failed page returns before anything is changed: the rows and the count of empty pages stay
    // as they were.
    if (const ApiResultView result(reply); !result.ok()) {
        const QString message = result.errorText();
        const QString text = _errorTextBuilder ? _errorTextBuilder(message) : message;
        // A further page is tried again at the same offset by the next scroll.
        return {.state = LoadState::failedState(text), .hasMore = _pages.hasMore()};
    }
    // Entries that cannot become a map are dropped, so a page holding nothing else is treated as
    // empty.
    QList<QVariantMap> users;
    for (const QVariant &u : reply.value(u"users"_s).toList()) {
        if (u.canConvert<QVariantMap>())
            users.append(u.toMap());
    }
    if (request.first) {
        // A slot connected to the signal may delete this model. The guarded pointer notices that,
        // and no member is touched afterwards. The signal also comes before the page's rows are
        // inserted.
        QPointer<PaginatedUserListModel> self(this);
        Q_EMIT firstPageLoaded(reply);
        if (!self)
            return {};
    }
    // An empty page has to skip this, as its last row would lie before its first. With 20 rows
    // present and 5 users arriving, the range is 20 to 24.
    if (!users.isEmpty()) {
        beginInsertRows({}, int(_rows.size()), int(_rows.size() + users.size() - 1));
        for (const QVariantMap &u : std::as_const(users)) {
            _items.append(u);
            _rows.append(_rowBuilder(u));
        }
        endInsertRows();
    }
    _emptyRun = users.isEmpty() ? _emptyRun + 1 : 0;
    // A run of empty pages that never ends would loop; give up on it as if the list were complete.
    const bool hasMore = isTrue(reply.value(u"has_more"_s)) && _emptyRun < maxEmptyPageRun;
    // The offset advances by the limit, not by the users received: offset 40 with limit 20 gives
    // 60 even if only 18 came back.
    return {.added = int(users.size()),
            .hasMore = hasMore,
            .next = request.page + limitOf(reply.value(u"limit"_s), _defaultLimit),
            .followAtOnce = users.isEmpty()};
}
