/*
 * Pages one activity feed into a rows model. `PagedList` asks for a page through callbacks set in
 * the constructor, and `applyAnswer` turns the answer into rows, counters and an outcome that says
 * whether another page follows. Member feeds load once QML has set the properties and again when
 * the user id changes, while community feeds wait for `start()`. A sort or scope change first
 * saves the shown state in `_beforeSortChange`; the answer to its reload either discards that copy
 * or restores it. The body, counts and failure are derived from these fields on each read.
 */
#include "widget/profile/activity/user_profile_paged_tab_state.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_activity_feeds_api.h"
#include "generated/s.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"
#include "widget/profile/profile_entry_opener.h"
#include "widget/profile/profile_tab_texts.h"
#include "widget/profile/user_profile_tabs.h"

#include <QQmlEngine>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Marks the answer of a load that threw instead of answering.
constexpr QStringView thrownKey = u"thrown";

// Awaiting inside the `try` turns an exception into an ordinary refusal that `applyAnswer` can
// handle. The task is taken by value so that the coroutine owns it while it waits.
QCoro::Task<QVariantMap> guardedPage(QCoro::Task<QVariantMap> page)
{
    try {
        QVariantMap answer = co_await std::move(page);
        co_return answer;
    } catch (...) {
        co_return reelmondeApiRefuseSilently({{thrownKey.toString(), true}});
    }
}

// Community feeds use the scope and ignore the user id; member feeds do the opposite.
QCoro::Task<QVariantMap> sitePage(UserProfilePagedTabState::Feed feed, int userId, int page, QString sort,
                                  QString scope, std::chrono::milliseconds timeout)
{
    switch (feed) {
    case UserProfilePagedTabState::Feed::CommunityReviews:
        return ReelmondeActivityFeedsApi::getCommunityReviews(page, std::move(sort), std::move(scope), timeout);
    case UserProfilePagedTabState::Feed::CommunityRatings:
        return ReelmondeActivityFeedsApi::getCommunityRatings(page, std::move(sort), std::move(scope), timeout);
    case UserProfilePagedTabState::Feed::Watches:
        return ReelmondeActivityFeedsApi::getUserProfileWatches(userId, page, std::move(sort), timeout);
    case UserProfilePagedTabState::Feed::Ratings:
        return ReelmondeActivityFeedsApi::getUserProfileRatings(userId, page, std::move(sort), timeout);
    case UserProfilePagedTabState::Feed::Reviews:
        break;
    }
    return ReelmondeActivityFeedsApi::getUserProfileReviews(userId, page, std::move(sort), timeout);
}

// Keeps a missing or non-numeric value apart from a real 0: "12" gives 12, while "abc" gives
// nothing. Callers pick their own fallback.
std::optional<int> optionalInt(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

UserProfilePagedTabState::UserProfilePagedTabState(QObject *parent)
    : QObject(parent)
    , _pages(1, this)
{
    // Only scrolling asks for the next page.
    _pages.setFillsView(false);
    _pages.setLoadMoreDistance(nextPageDistance);
    // Properties such as `loading` read the paged list directly, so its changes have to be passed
    // on as this object's own signal.
    connect(&_pages, &PagedList::changed, this, &UserProfilePagedTabState::stateChanged);
    _pages.setSource<QVariantMap>(
        [this](PagedList::Request request) {
            // The fields are read when a page is asked for, so user, sort and scope must be set
            // before a load starts. A replacement request is not given the scope.
            return guardedPage(_request ? _request(_userId, request.page, _sort, _timeout)
                                        : sitePage(_feed, _userId, request.page, _sort, _userScope, _timeout));
        },
        [this](const QVariantMap &answer, PagedList::Request request) { return applyAnswer(answer, request); },
        [](PagedList::Request) {
            return reelmondeApiRefuse(S::current()->errorApiNetwork(),
                                      {{u"code"_s, LoadState::timeoutCode.toString()}});
        });
}

// Loads in flight find the state gone: the paged list drops their continuation.
UserProfilePagedTabState::~UserProfilePagedTabState() = default;

void UserProfilePagedTabState::componentComplete()
{
    // QML may set the user id before the feed. Loading only from here on keeps an early id from
    // fetching the default feed, `Watches`.
    _completed = true;
    if (!isCommunity())
        loadForUser();
}

void UserProfilePagedTabState::start()
{
    if (!isCommunity() || _started)
        return;
    // Never cleared again, so a later call does nothing even if the first load failed; `refresh()`
    // can still ask for page 1.
    _started = true;
    fetchFirstPage();
}

void UserProfilePagedTabState::setFeed(Feed feed)
{
    if (_feed == feed)
        return;
    _feed = feed;
    Q_EMIT feedChanged();
    // Both signals are needed: the heading and sort keys notify through `feedChanged`, but
    // `headingText`, `sortLabel` and `body` through `stateChanged`. No load starts here.
    Q_EMIT stateChanged();
}

void UserProfilePagedTabState::setUserId(int userId)
{
    if (_userId == userId)
        return;
    _userId = userId;
    Q_EMIT userIdChanged();
    if (_completed && !isCommunity())
        loadForUser();
}

void UserProfilePagedTabState::setIsOwnProfile(bool own)
{
    if (_isOwnProfile == own)
        return;
    _isOwnProfile = own;
    // The empty text depends on whose profile it is and notifies through this signal too.
    Q_EMIT feedChanged();
}

// These keys are also the check in `chooseSort`, which ignores a key that is not in the current
// feed's list.
QStringList UserProfilePagedTabState::sortKeys() const
{
    switch (_feed) {
    case Feed::Watches:
        return {u"recent"_s, u"old"_s};
    case Feed::Ratings:
    case Feed::CommunityRatings:
        return {u"recent"_s, u"old"_s, u"high"_s, u"low"_s};
    case Feed::Reviews:
    case Feed::CommunityReviews:
        break;
    }
    return {u"recent"_s, u"popular"_s, u"old"_s};
}

QString UserProfilePagedTabState::sortLabelOf(const QString &key) const
{
    switch (_feed) {
    case Feed::Watches:
        return profileWatchSortLabel(key);
    case Feed::Ratings:
    case Feed::CommunityRatings:
        return profileRatingSortLabel(key);
    case Feed::Reviews:
    case Feed::CommunityReviews:
        break;
    }
    return profileReviewSortLabel(key);
}

QString UserProfilePagedTabState::heading() const
{
    S *texts = S::current();
    switch (_feed) {
    case Feed::Watches:
        return texts->profileTabWatches();
    case Feed::Ratings:
        return texts->profileTabRatings();
    case Feed::CommunityReviews:
        return texts->membersCommunityLatestReviewsTitle();
    case Feed::CommunityRatings:
        return texts->membersCommunityLatestRatingsTitle();
    case Feed::Reviews:
        break;
    }
    return texts->profileTabReviews();
}

std::optional<int> UserProfilePagedTabState::shownCount() const
{
    // Keeps the initial 0 from showing as a real count. `hasError` also covers a failed further
    // page, so the count disappears then as well.
    if (!_loadedOnce || hasError())
        return std::nullopt;
    return _total;
}

std::optional<int> UserProfilePagedTabState::shownRepeatCount() const
{
    // Repeats are the total less the unique total: 20 watches of 17 titles give 3. Equal totals
    // give nothing rather than 0.
    if (_feed != Feed::Watches || !shownCount() || !_uniqueTotal || _total - *_uniqueTotal < 1)
        return std::nullopt;
    return _total - *_uniqueTotal;
}

QVariant UserProfilePagedTabState::headingCount() const
{
    const std::optional<int> count = shownCount();
    return count ? QVariant(*count) : QVariant::fromValue(nullptr);
}

QVariant UserProfilePagedTabState::headingRepeatCount() const
{
    const std::optional<int> count = shownRepeatCount();
    return count ? QVariant(*count) : QVariant::fromValue(nullptr);
}

QString UserProfilePagedTabState::headingText() const
{
    return profileActivityHeadingText(heading(), shownCount(), shownRepeatCount());
}

// The order of the tests matters. The spinner belongs to the time before the first answer, so a
// later reload leaves the current rows, failure or empty view in place.
UserProfilePagedTabState::Body UserProfilePagedTabState::body() const
{
    // A community feed shows its spinner from its first frame until its first answer.
    if (!_loadedOnce && (loading() || (isCommunity() && !_started)))
        return Body::Spinner;
    // A failure takes over the body only when there are no rows; with rows loaded, they stay
    // visible.
    if (hasError() && _rows.rowCount() == 0)
        return Body::Failure;
    if (_rows.rowCount() == 0)
        return Body::Empty;
    return Body::Rows;
}

QVariantMap UserProfilePagedTabState::failureView() const
{
    return UserProfileTabs::failureView(errorCode(), errorMessage());
}

QString UserProfilePagedTabState::emptyIcon() const
{
    switch (_feed) {
    case Feed::Watches:
        return u"visibility"_s;
    case Feed::Ratings:
    case Feed::CommunityRatings:
        return u"star_border"_s;
    case Feed::Reviews:
    case Feed::CommunityReviews:
        break;
    }
    return u"rate_review"_s;
}

QString UserProfilePagedTabState::emptyText() const
{
    S *texts = S::current();
    switch (_feed) {
    case Feed::Watches:
        return _isOwnProfile ? texts->profileTabWatchesEmptyOwn() : texts->profileTabWatchesEmpty();
    case Feed::Ratings:
        return _isOwnProfile ? texts->profileTabRatingsEmptyOwn() : texts->profileTabRatingsEmpty();
    case Feed::CommunityReviews:
        return texts->membersCommunityReviewsEmpty();
    case Feed::CommunityRatings:
        return texts->membersCommunityRatingsEmpty();
    case Feed::Reviews:
        break;
    }
    return _isOwnProfile ? texts->profileTabReviewsEmptyOwn() : texts->profileTabReviewsEmpty();
}

LoadState UserProfilePagedTabState::failure() const
{
    const LoadState state = _pages.loadState();
    return state.failed() ? state : _pages.furtherFailure();
}

void UserProfilePagedTabState::loadForUser()
{
    if (_userId <= 0) {
        // Without a valid id this sends no request and only records the failure.
        fetchFirstPage();
        return;
    }
    if (_loadedUserId == _userId)
        return;
    // A load of the member shown before must not land on this one: the new first page supersedes it.
    if (_pages.busy()) {
        // Forgets a running sort change, so that a refusal for the new member cannot restore the
        // previous member's sort, total and pages.
        _sortChanging = false;
        _beforeSortChange.reset();
    }
    // Set before the answer arrives, so a repeated call for the same member does not load twice.
    _loadedUserId = _userId;
    fetchFirstPage(Superseding::Yes);
}

void UserProfilePagedTabState::fetchFirstPage(Superseding superseding)
{
    if (!isCommunity() && _userId <= 0) {
        _loadedOnce = true;
        _pages.showFailure(LoadState::failedState(S::current()->errorApiGeneric(), errorCode()));
        return;
    }
    // A refresh gives way to a running load, while a change of sort or member passes
    // `Superseding::Yes` and replaces it.
    if (superseding == Superseding::No && _pages.busy())
        return;
    _pages.reload();
}

PagedList::Outcome UserProfilePagedTabState::applyAnswer(const QVariantMap &answer, PagedList::Request request)
{
    // Only a first page can end a change of sort or scope. The result is fixed here because the
    // flags are cleared further down.
    const bool endsSortChange = request.first && (_sortChanging || _scopeChanging);
    const auto endSortChange = [this, endsSortChange] {
        if (!endsSortChange)
            return;
        _sortChanging = false;
        _scopeChanging = false;
        _beforeSortChange.reset();
    };
    // A refusal counts as an answer too, so the first-load spinner gives way to the failure.
    _loadedOnce = true;
    if (!ApiResultView(answer).ok()) {
        // A thrown load has no text from the site and gets the generic message, as does a refusal
        // with an empty one.
        const bool thrown = answer.value(thrownKey.toString()).toBool();
        const QString message = thrown ? S::current()->errorApiGeneric() : ApiResultView(answer).errorText();
        const QString shownMessage = message.isEmpty() ? S::current()->errorApiGeneric() : message;
        if (endsSortChange && _beforeSortChange) {
            // The rows on screen are the previous sort's or scope's: put its key and pages back so that the
            // label matches them and paging goes on.
            const Shown before = *std::exchange(_beforeSortChange, std::nullopt);
            // The rows need no restoring, because a refused answer has not touched them.
            _sort = before.sort;
            _userScope = before.userScope;
            _page = before.page;
            _totalPages = before.totalPages;
            _total = before.total;
            _uniqueTotal = before.uniqueTotal;
            endSortChange();
            Q_EMIT snackBarRequested(shownMessage, -1);
            // Returns the state from before the change, so the refusal shows only in the snack
            // bar. With page 3 of 5 restored, paging goes on at page 4.
            return {.state = before.failure, .hasMore = _page < _totalPages, .next = _page + 1};
        }
        const QString code = thrown ? errorCode() : answer.value(u"code"_s).toString();
        endSortChange();
        // A further page that failed keeps the rows; the next scroll asks for it again.
        return {.state = LoadState::failedState(shownMessage, code), .hasMore = _page < _totalPages};
    }
    const QVariantList items = answer.value(u"items"_s).toList();
    if (request.first)
        _rows.replaceItems(items);
    else
        _rows.appendItems(items);
    const QVariantMap pagination = answer.value(u"pagination"_s).toMap();
    // Without pagination data the requested page is taken as loaded and the page count as 1, which
    // ends paging. A missing unique total stays unset, so no repeats are shown.
    _page = optionalInt(pagination.value(u"page"_s)).value_or(request.page);
    _totalPages = optionalInt(pagination.value(u"total_pages"_s)).value_or(1);
    _total = optionalInt(pagination.value(u"total"_s)).value_or(0);
    _uniqueTotal = optionalInt(pagination.value(u"unique_total"_s));
    endSortChange();
    // `added` counts the items received, including those the model leaves out. Page 2 of 3 gives
    // `hasMore` and a next page of 3.
    return {.added = int(items.size()), .hasMore = _page < _totalPages, .next = _page + 1};
}

void UserProfilePagedTabState::chooseSort(const QString &key)
{
    // Refusing a second change while one runs protects `_beforeSortChange`, which must describe
    // the rows on screen and not a half-finished change.
    if (_sortChanging || _scopeChanging || key == _sort || !sortKeys().contains(key))
        return;
    // Saved before the fields below change. Before the first answer there is nothing to return to,
    // so a refusal is then reported as a normal failure.
    if (_loadedOnce)
        _beforeSortChange = Shown {_sort, _userScope, _page, _totalPages, _total, _uniqueTotal, shownState()};
    else
        _beforeSortChange.reset();
    _sort = key;
    _page = 1;
    _totalPages = 1;
    // Must be set before the fetch, because `applyAnswer` reads it to recognise the reload. The
    // signal that follows lets the menu show the new key at once.
    _sortChanging = true;
    Q_EMIT stateChanged();
    // The running load is the old sort's: the new first page supersedes it and its answer is dropped.
    fetchFirstPage(Superseding::Yes);
    if (!loading()) {
        // Nothing was asked (no member): the change ends at once.
        _sortChanging = false;
        // No answer will come to clear the saved state, so it is dropped here.
        _beforeSortChange.reset();
        Q_EMIT stateChanged();
    }
}

QString UserProfilePagedTabState::userScopeLabelOf(const QString &key)
{
    return key == u"following" ? S::current()->userScopeFollowing() : S::current()->userScopeAll();
}

void UserProfilePagedTabState::chooseUserScope(const QString &key)
{
    if (!isCommunity() || !userScopeKeys().contains(key) || key == _userScope)
        return;
    // Unlike a sort change, a scope change does not replace a running load; the choice is ignored.
    if (_pages.busy() || _scopeChanging)
        return;
    if (_loadedOnce)
        _beforeSortChange = Shown {_sort, _userScope, _page, _totalPages, _total, _uniqueTotal, shownState()};
    else
        _beforeSortChange.reset();
    _userScope = key;
    _page = 1;
    _totalPages = 1;
    _scopeChanging = true;
    Q_EMIT stateChanged();
    // Nothing is loading at this point and a community feed needs no member, so neither early
    // return in `fetchFirstPage` applies and the answer ends the change.
    fetchFirstPage();
}

void UserProfilePagedTabState::openAuthor(int index)
{
    const int authorId = _rows.authorIdAt(index);
    // An id of 0 stands for a missing row or author, and then nothing opens.
    if (authorId >= 1)
        navigateToPublicProfileById(navigation(), authorId);
}

void UserProfilePagedTabState::listScrolled(qreal position, qreal maxExtent)
{
    _pages.scrolled(position, maxExtent);
}

AppNavigation *UserProfilePagedTabState::navigation() const
{
    // The pointer is a `QPointer`, so a destroyed navigation reads as null and the engine's is
    // used instead. The result is null when this object has no QML engine or the engine no
    // services.
    if (_navigation)
        return _navigation;
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::fromEngine(engine) : nullptr;
    return services ? services->navigation() : nullptr;
}

void UserProfilePagedTabState::openEntry(int index, const QVariant &scrollToReviewId)
{
    const UserProfileActivityEntry *entry = _rows.entryAt(index);
    if (!entry)
        return;
    // The index fits the neighbour list as well, since `entries()` keeps one entry per row in the
    // same order.
    openProfileEntry(navigation(), *entry, index, _rows.entries(), optionalInt(scrollToReviewId));
}

void UserProfilePagedTabState::removeRow(int index)
{
    // The model ignores a bad index by itself, but without this check the total would still drop.
    if (index < 0 || index >= _rows.rowCount())
        return;
    _rows.removeItem(index);
    // A total of 31 becomes 30, and 0 stays 0; the page numbers do not change.
    if (_total > 0)
        --_total;
    // The paged list takes no part in this removal, so the signal is sent here. Removing the last
    // row turns the body from `Rows` to `Empty` if no failure stands.
    Q_EMIT stateChanged();
}
