/*
 * Drives a paged, filterable ticket history for QML. Changes to the filters store the new values,
 * announce them and load page 1; loadPage checks the rank and hands over to the paged list, which
 * calls fetch to build the query from the current filters and applyAnswer to replace the rows and
 * page numbers. The member search runs beside this: it looks names up, and its result reaches the
 * filter only through chooseMember. A serial number drops search answers that have been overtaken.
 * Work begins in start, which componentComplete calls once the properties are set.
 */
#include "widget/ticket/mycred_ticket_history_controller.h"

#include "api/api_result.h"
#include "api/reelmonde_members_api.h"
#include "api/reelmonde_tickets_api.h"
#include "core/mycred_ticket_ref_catalog.h"
#include "core/rank_feature_access.h"
#include "generated/s.h"
#include "model/member/reelmonde_user.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"

#include <QQmlEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString rankRequiredCode = u"reelmonde_rank_required"_s;

// Either code counts as a refusal because of rank, both in rankBlocked and in applyAnswer.
bool isRankCode(const QString &code)
{
    return code == u"reelmonde_rank_required" || code == u"reelmonde_leyenda_required";
}

// std::clamp is undefined if last lies before first; draftDateRange makes sure of the order
// beforehand.
QDate clampedDay(QDate day, QDate first, QDate last)
{
    return std::clamp(day, first, last);
}

} // namespace

MycredTicketHistoryController::MycredTicketHistoryController(QObject *parent)
    : QObject(parent)
    , _pages(1, this)
{
    // A pager: each page replaces the rows, and nothing loads by itself.
    _pages.setFillsView(false);
    // applyAnswer and clearPage set the page numbers without a signal of their own, so a change of
    // the list has to announce both state and paging.
    connect(&_pages, &PagedList::changed, this, &MycredTicketHistoryController::stateChanged);
    connect(&_pages, &PagedList::changed, this, &MycredTicketHistoryController::pagingChanged);
    // The third function supplies an empty Answer, which applyAnswer reports as a time-out.
    _pages.setSource<Answer>(
        [this](PagedList::Request request) { return fetch(request); },
        [this](const Answer &answer, PagedList::Request request) { return applyAnswer(answer, request); },
        [](PagedList::Request) { return Answer(); });
}

MycredTicketHistoryController::~MycredTicketHistoryController() = default;

void MycredTicketHistoryController::componentComplete()
{
    // A kit or navigation that is already set is kept. Without an engine both stay as they are,
    // and the history starts all the same.
    if (QQmlEngine *engine = qmlEngine(this)) {
        if (!_kit)
            _kit = UiKit::of(engine);
        if (ShellServices *shell = ShellServices::fromEngine(engine); shell && !_navigation)
            _navigation = shell->navigation();
    }
    start();
}

void MycredTicketHistoryController::setFixedUserId(int id)
{
    if (_fixedUserId == id)
        return;
    // Only stored here. start copies it into the member filter, so it must be set by then to count
    // for the first page.
    _fixedUserId = id;
    Q_EMIT fixedUserIdChanged();
}

void MycredTicketHistoryController::setEmbedded(bool embedded)
{
    if (_embedded == embedded)
        return;
    _embedded = embedded;
    Q_EMIT embeddedChanged();
}

void MycredTicketHistoryController::setNavigation(AppNavigation *navigation)
{
    _navigation = navigation;
}

void MycredTicketHistoryController::start()
{
    // A second run would append the group options again.
    if (_started)
        return;
    _started = true;
    for (const MycredRefGroupOption &option : MycredTicketRefCatalog::localizedRefGroups(*S::current()))
        _refGroupOptions.append(QVariantMap {{u"groupId"_s, option.groupId}, {u"label"_s, option.label}});
    if (_fixedUserId >= 1) {
        _userIdFilter = _fixedUserId;
        Q_EMIT filtersChanged();
    }
    loadPage(1);
}

QString MycredTicketHistoryController::refChipLabel() const
{
    if (_refGroup == u"all")
        return {};
    const S &s = *S::current();
    return s.ticketHistoryRefType() + u": "_s + MycredTicketRefCatalog::groupLabel(s, _refGroup);
}

QString MycredTicketHistoryController::datesChipLabel() const
{
    // Empty unless both days are set, the same rule by which applyFilters stores a range.
    if (_dateFrom.isEmpty() || _dateTo.isEmpty())
        return {};
    const S &s = *S::current();
    return s.ticketHistoryDateFrom() + u": "_s + _dateFrom + u" \u2014 "_s + s.ticketHistoryDateTo() + u": "_s
        + _dateTo;
}

QString MycredTicketHistoryController::scopeChipLabel() const
{
    // With the user search hidden, fetch asks for "all" whatever _userScope holds, so there is no
    // scope to show.
    if (hideUserSearch() || _userScope != u"following")
        return {};
    return S::current()->userScopeFollowing();
}

void MycredTicketHistoryController::setSearchText(const QString &text)
{
    if (_searchText == text)
        return;
    _searchText = text;
    Q_EMIT searchTextChanged();
}

QString MycredTicketHistoryController::pageOfText() const
{
    return S::current()->ticketHistoryPageOf(_currentPage, _totalPages);
}

QString MycredTicketHistoryController::recordCountText() const
{
    return S::current()->ticketHistoryRecordCount(_total);
}

bool MycredTicketHistoryController::rankBlocked() const
{
    return hasError() && isRankCode(errorCode());
}

void MycredTicketHistoryController::loadPage(int page)
{
    // The paged list drops any answer still on its way: it belongs to a view that is no longer asked for.
    if (!reelmondeCurrentUserMeetsRankFeature(ReelmondeRankFeature::TicketHistory)) {
        // No request is sent. The outcome matches a refusal in the answer: no rows, one empty page
        // and a rank code as the error, so rankBlocked is true in both cases.
        clearPage();
        _hasLoaded = true;
        _pages.showFailure(LoadState::failedState(
            reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature::TicketHistory), rankRequiredCode, false));
        return;
    }
    // Numbers below 1 are raised to 1; there is no upper limit at this point.
    _pages.loadPage(std::max(1, page));
}

QCoro::Task<MycredTicketHistoryController::Answer> MycredTicketHistoryController::fetch(PagedList::Request request)
{
    ReelmondeTicketsApi::LedgerQuery query;
    query.page = request.page;
    query.perPage = 50;
    // A group without a refs parameter sends an empty string. The query is complete before the
    // coroutine waits, so later filter changes do not alter it.
    query.refs = MycredTicketRefCatalog::refsParamForGroup(_refGroup).value_or(QString());
    query.dateFrom = _dateFrom;
    query.dateTo = _dateTo;
    // 0 stands for no particular member.
    query.userId = _userIdFilter >= 1 ? _userIdFilter : 0;
    query.userScope = hideUserSearch() ? u"all"_s : _userScope;
    QCoro::Task<QVariantMap> load = ReelmondeTicketsApi::getMycredTicketLog(query);
    co_return co_await std::move(load);
}

PagedList::Outcome MycredTicketHistoryController::applyAnswer(const Answer &answer, PagedList::Request request)
{
    // Set for failures as well: it tells that a first result is in, not that it was good.
    _hasLoaded = true;
    if (!answer || !reelmondeApiIsSuccess(*answer)) {
        clearPage();
        // An empty answer has neither code nor message to read, so it is dealt with before being
        // dereferenced again.
        if (!answer)
            return {.state = LoadState::timedOutState()};
        const QString code = reelmondeApiCode(*answer).value_or(QString()).trimmed();
        return {.state = LoadState::failedState(reelmondeApiErrorMessage(*answer).value_or(QString()), code,
                                                !isRankCode(code))};
    }
    QList<MycredTicketLogEntry> rows;
    // Items of another type are left out, and the number reported as added covers only the rows
    // kept.
    for (const QVariant &item : answer->value(u"items"_s).toList()) {
        if (item.canConvert<MycredTicketLogEntry>())
            rows.append(item.value<MycredTicketLogEntry>());
    }
    const QVariantMap pagination = answer->value(u"pagination"_s).toMap();
    // The fallbacks apply to missing keys: the page asked for, a single page and no records.
    _currentPage = pagination.value(u"currentPage"_s, request.page).toInt();
    _totalPages = pagination.value(u"totalPages"_s, 1).toInt();
    _total = pagination.value(u"total"_s, 0).toInt();
    _entries.replace(rows);
    return {.added = int(rows.size())};
}

void MycredTicketHistoryController::clearPage()
{
    _entries.clear();
    _currentPage = 1;
    _totalPages = 1;
    _total = 0;
}

void MycredTicketHistoryController::applyFilters(const QString &refGroup, const QString &userScope,
                                                 const QString &dateFrom, const QString &dateTo)
{
    _refGroup = refGroup.trimmed().isEmpty() ? u"all"_s : refGroup;
    // A range needs both days; one alone would filter by nothing the chip could show.
    const bool range = !dateFrom.isEmpty() && !dateTo.isEmpty();
    _dateFrom = range ? dateFrom : QString();
    _dateTo = range ? dateTo : QString();
    // Every value other than "following" is stored as "all". With the user search hidden the
    // stored scope is left untouched.
    if (!hideUserSearch())
        _userScope = userScope == u"following" ? u"following"_s : u"all"_s;
    Q_EMIT filtersChanged();
    loadPage(1);
}

void MycredTicketHistoryController::resetFilters()
{
    // The chosen member and the search text stay; clearUserSearch is the way to drop those.
    _refGroup = u"all"_s;
    _dateFrom.clear();
    _dateTo.clear();
    if (!hideUserSearch())
        _userScope = u"all"_s;
    Q_EMIT filtersChanged();
    loadPage(1);
}

void MycredTicketHistoryController::removeRefGroupChip()
{
    _refGroup = u"all"_s;
    Q_EMIT filtersChanged();
    loadPage(1);
}

void MycredTicketHistoryController::removeDatesChip()
{
    _dateFrom.clear();
    _dateTo.clear();
    Q_EMIT filtersChanged();
    loadPage(1);
}

void MycredTicketHistoryController::removeScopeChip()
{
    // Unlike the scope, the member filter is not touched, so a chosen member still applies.
    _userScope = u"all"_s;
    Q_EMIT filtersChanged();
    loadPage(1);
}

void MycredTicketHistoryController::applyUserSearch()
{
    if (hideUserSearch())
        return;
    const QString text = _searchText.trimmed();
    // The chosen member's name stands in the field: leaving the field must not take the view back to page 1.
    if (_userIdFilter >= 1 && text == _chosenUsername)
        return;
    if (text.isEmpty()) {
        // Makes a search still under way drop its answer, which could otherwise choose a member
        // for a field that is now empty.
        ++_searchSerial;
        // Without a member filter the rows already fit the empty field, so nothing is reloaded.
        if (_userIdFilter >= 1) {
            _userIdFilter = 0;
            Q_EMIT filtersChanged();
            Q_EMIT searchTextChanged();
            loadPage(1);
        }
        return;
    }
    search(text);
}

// The text is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<> MycredTicketHistoryController::search(QString text)
{
    QPointer<MycredTicketHistoryController> self(this);
    // If "an" is searched as 1 and "ana" as 2, the answer to the first finds _searchSerial at 2
    // and is discarded.
    const quint64 serial = ++_searchSerial;
    ReelmondeMembersApi::MembersQuery query;
    query.page = 1;
    query.perPage = 30;
    query.search = text;
    QCoro::Task<QVariantMap> request = ReelmondeMembersApi::getMembers(query);
    const QVariantMap answer = co_await std::move(request);
    // The controller may be gone after the wait, so self is tested before the member is read.
    if (!self || serial != _searchSerial)
        co_return;
    QVariantList members;
    for (const QVariant &value : answer.value(u"users"_s).toList()) {
        if (!value.canConvert<ReelmondeUser>())
            continue;
        const ReelmondeUser user = value.value<ReelmondeUser>();
        members.append(
            QVariantMap {{u"id"_s, user.id},
                         {u"username"_s, user.username},
                         {u"avatarUrl"_s, user.avatarUrl},
                         {u"subtitle"_s, QString(S::current()->IDlabel() + u' ' + QString::number(user.id))}});
    }
    // An answer without usable users ends here with a message, and the current filter and rows
    // stay as they were.
    if (members.isEmpty()) {
        if (_kit)
            _kit->showCustomSnackBar(S::current()->errorReelmondeInvalidTargetUser(), -1);
        co_return;
    }
    if (members.size() == 1) {
        const QVariantMap member = members.first().toMap();
        chooseMember(member.value(u"id"_s).toInt(), member.value(u"username"_s).toString());
        co_return;
    }
    // With several matches nothing is filtered yet; that waits for a call to chooseMember.
    Q_EMIT pickMemberRequested(members);
}

void MycredTicketHistoryController::clearUserSearch()
{
    ++_searchSerial;
    _searchText.clear();
    // Where the user search is hidden the view falls back to the fixed member, not to everyone.
    _userIdFilter = hideUserSearch() ? _fixedUserId : 0;
    Q_EMIT searchTextChanged();
    Q_EMIT filtersChanged();
    loadPage(1);
}

void MycredTicketHistoryController::chooseMember(int id, const QString &username)
{
    // An id below 1 would mean no filter at all, so it is refused.
    if (hideUserSearch() || id < 1)
        return;
    _userIdFilter = id;
    _searchText = username;
    // Trimmed because applyUserSearch compares it with the trimmed field text.
    _chosenUsername = username.trimmed();
    Q_EMIT searchTextChanged();
    Q_EMIT filtersChanged();
    loadPage(1);
}

void MycredTicketHistoryController::openEntry(int row)
{
    // Not every row leads to an entry; without an opening the call does nothing.
    const std::optional<MycredTicketHistoryEntriesModel::Opening> opening = _entries.openingFor(row);
    if (!opening || !_navigation)
        return;
    _navigation->openLibraryEntry(opening->entryId, QVariant::fromValue(opening->extra));
}

void MycredTicketHistoryController::openMember(int userId)
{
    if (userId < 1 || !_navigation)
        return;
    navigateToPublicProfileById(_navigation, userId);
}

QString MycredTicketHistoryController::ymd(QDate date)
{
    // Padded with zeros to the form parseYmd reads, such as "2024-03-07", and independent of the
    // locale.
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate MycredTicketHistoryController::parseYmd(const QString &text)
{
    // Only the first ten characters count, so "2024-03-07T12:00:00" gives 7 March 2024. Shorter
    // text gives an invalid date.
    if (text.size() < 10)
        return {};
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QVariantMap MycredTicketHistoryController::draftDateRange(const QString &from, const QString &to, QDate today)
{
    const QDate first = firstLedgerDate();
    // A clock set before the first ledger day still gives the picker an ordered span.
    const QDate last = std::max(today, first);
    QDate start = parseYmd(from);
    QDate end = parseYmd(to);
    // With neither day readable the map is empty. If just one is, the other becomes the near end
    // of the ledger: its first day for the start, the last day for the end.
    if (!start.isValid() && !end.isValid())
        return {};
    if (!start.isValid())
        start = first;
    if (!end.isValid())
        end = last;
    // Days in the wrong order are exchanged before the clamping, which then keeps their order. A
    // range wholly in the future shrinks to the last day at both ends.
    if (end < start)
        std::swap(start, end);
    start = clampedDay(start, first, last);
    end = clampedDay(end, first, last);
    return {{u"start"_s, start}, {u"end"_s, end}};
}

QString MycredTicketHistoryController::datesFieldText(const QString &from, const QString &to)
{
    // One day alone counts as no range, as it does in applyFilters.
    if (from.isEmpty() || to.isEmpty())
        return S::current()->ticketHistoryDateAny();
    return from + u" \u2014 "_s + to;
}
