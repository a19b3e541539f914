/*
 * Runs a member directory that loads page by page under a search, a sort and several filters.
 * There are two sets of filter values: the applied ones, which go into requests, and the pending
 * ones, which can be edited freely until applyPendingFilters() copies them over. Changes to the
 * applied set end in filtersApplied(), which signals and reloads. PagedList then calls fetchPage()
 * to build the request and applyPage() to put the answer into the member model and set the totals.
 * start() must settle the initial scope before the first load, and runs only once.
 */
#include "page/community/members/members_list_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_members_api.h"
#include "core/rank_localization.h"
#include "core/user_preferences.h"
#include "generated/s.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"
#include "utils/country_texts.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QStringList &sortKeys()
{
    // The order here is the order of the sort menu. A key added here also needs a branch in
    // orderParams() and sortLabel(), or it sorts by newest registration and shows its raw key.
    static const QStringList keys
        = {u"name_asc"_s, u"name_desc"_s, u"age_asc"_s, u"age_desc"_s, u"registered_asc"_s, u"registered_desc"_s};
    return keys;
}

// "soulmates" has a switch of its own and is not offered here.
const QStringList &dropdownScopes()
{
    static const QStringList scopes = {u"all"_s, u"following"_s, u"followers"_s, u"blocked"_s, u"blocked_by"_s};
    return scopes;
}

const QStringList &rankSlugs()
{
    static const QStringList slugs
        = {u"novato"_s, u"aficionado"_s, u"profesional"_s, u"maestro"_s, u"leyenda"_s, u"titan"_s};
    return slugs;
}

// One menu entry: the value goes back to the pending setters, the text is what the member reads.
QVariantMap option(const QString &value, const QString &text)
{
    return {{u"value"_s, value}, {u"text"_s, text}};
}

QString interfaceLanguage()
{
    return S::current() ? S::current()->languageCode() : u"en"_s;
}

// Turns a blank text into "no filter", so a filter that is set is never empty or padded.
std::optional<QString> nonEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// What the operation answers for a request that never came back: a failure without members or pages.
QVariantMap unanswered(int page)
{
    // It has the same shape as a real answer, so applyPage() needs no separate path for it.
    return reelmondeApiNetworkFail(
        {{u"users"_s, QVariantList()},
         {u"pagination"_s,
          QVariantMap {{u"total"_s, 0}, {u"perPage"_s, 128}, {u"currentPage"_s, page}, {u"totalPages"_s, 0}}}});
}

QList<ReelmondeUser> usersOf(const QVariantMap &answer)
{
    QList<ReelmondeUser> users;
    for (const QVariant &user : answer.value(u"users"_s).toList()) {
        // Entries of another type are skipped, so the list can be shorter than the one in the
        // answer.
        if (user.canConvert<ReelmondeUser>())
            users.append(user.value<ReelmondeUser>());
    }
    return users;
}

} // namespace

MembersListController::MembersListController(QObject *parent)
    : QObject(parent)
    , _pages(1, this)
{
    _pages.setLoadMoreDistance(scrollTrigger);
    connect(&_pages, &PagedList::changed, this, &MembersListController::stateChanged);
    connect(&_pages, &PagedList::viewChanged, this, &MembersListController::scrollViewChanged);
    // The three callbacks are, in order, the request for a page, the handling of its answer, and
    // the substitute answer when the request never came back.
    _pages.setSource<QVariantMap>(
        [this](PagedList::Request request) { return fetchPage(request.page); },
        [this](const QVariantMap &answer, PagedList::Request request) { return applyPage(answer, request); },
        [](PagedList::Request request) { return unanswered(request.page); });
}

// A request in flight finds the controller gone through its QPointer and drops its answer.
MembersListController::~MembersListController() = default;

void MembersListController::componentComplete()
{
    // QML has assigned the initial property values by now, so start() sees the scope the page
    // asked for.
    start();
}

void MembersListController::setInitialUserScope(const QString &scope)
{
    if (_initialUserScope == scope)
        return;
    // start() reads this once; a later change is only stored and signalled, and does not alter the
    // filter in use.
    _initialUserScope = scope;
    Q_EMIT inputsChanged();
}

void MembersListController::start()
{
    if (_started)
        return;
    _started = true;
    const QString scope = _initialUserScope.trimmed();
    _userScope = scope.isEmpty() ? u"all"_s : scope;
    Q_EMIT filtersChanged();
    // The stored layout is read before the first load, and signalled only when it differs from the
    // current one.
    if (const bool stored = UserPreferences().getMembersListGridView(); stored != _gridView) {
        _gridView = stored;
        Q_EMIT gridViewChanged();
    }
    reload();
}

QString MembersListController::title() const
{
    // The number is the total reported for the filters, not the count of loaded rows: 300 matches
    // with one page loaded still shows (300).
    return S::current()->membersLabel() + u" ("_s + QString::number(_total) + u')';
}

MembersListController::Body MembersListController::body() const
{
    // The order of these checks matters: loading hides an earlier failure, and a failure hides
    // members. The empty texts are reached only after a finished load without rows.
    if (loading())
        return Body::Loading;
    if (error())
        return Body::Failure;
    if (!_members.isEmpty())
        return Body::Members;
    if (soulmatesScope()) {
        // Only an explicit false counts as not eligible. An answer without the meta data, or
        // without this key, falls through to the plain empty text.
        const bool notEligible = _soulmatesMeta && _soulmatesMeta->value(u"eligible"_s) == QVariant(false);
        return notEligible ? Body::SoulmatesNotEligible : Body::SoulmatesEmpty;
    }
    return Body::FilteredEmpty;
}

MembersListController::Footer MembersListController::footer() const
{
    switch (_pages.footer()) {
    case PagedList::Footer::Spinner:
        return Footer::Spinner;
    case PagedList::Footer::NoMore:
        // With no members the body already shows an empty text, so the end-of-list line is left
        // out.
        return _members.isEmpty() ? Footer::None : Footer::NoMore;
    case PagedList::Footer::None:
        break;
    }
    return Footer::None;
}

QVariantList MembersListController::chips() const
{
    QVariantList chips;
    // The kind in each map is the key removeChip() takes back. A country that is not recognised
    // still gets a chip, with its raw text and no flag, so that it can be removed.
    if (_country) {
        const std::optional<CountryMatch> match = lookupCountry(*_country, interfaceLanguage());
        chips.append(
            QVariantMap {{u"kind"_s, u"country"_s},
                         {u"flag"_s, match ? match->flag : QString()},
                         {u"label"_s, match ? countryDisplayName(match->code, interfaceLanguage()) : *_country}});
    }
    if (_rank)
        chips.append(QVariantMap {{u"kind"_s, u"rank"_s}, {u"flag"_s, QString()}, {u"label"_s, rankLabel(*_rank)}});
    // The soulmates scope gets its chip here too, as it is stored as an ordinary scope once
    // applied.
    if (_userScope != u"all")
        chips.append(
            QVariantMap {{u"kind"_s, u"scope"_s}, {u"flag"_s, QString()}, {u"label"_s, scopeLabel(_userScope)}});
    if (_onlineOnly)
        chips.append(QVariantMap {
            {u"kind"_s, u"online"_s}, {u"flag"_s, QString()}, {u"label"_s, S::current()->filterOnlineOnlyTitle()}});
    return chips;
}

void MembersListController::setPendingSort(const QString &sort)
{
    if (_pendingSort == sort)
        return;
    _pendingSort = sort;
    Q_EMIT pendingChanged();
}

void MembersListController::setPendingUserScope(const QString &scope)
{
    // The dropdown is off while the soulmates switch is on.
    if (_pendingUserScope == scope || _pendingSoulmates)
        return;
    _pendingUserScope = scope;
    Q_EMIT pendingChanged();
}

void MembersListController::setPendingRank(const QString &rank)
{
    // Normalised before comparing, so an empty and a blank text both mean no rank and do not
    // signal twice.
    const std::optional<QString> chosen = nonEmpty(rank);
    if (_pendingRank == chosen)
        return;
    _pendingRank = chosen;
    Q_EMIT pendingChanged();
}

void MembersListController::setPendingCountry(const QString &code)
{
    // Unlike its sibling setters this one has no early return. preparePendingFilters() and
    // resetFilters() assign the other pending fields directly and rely on this call to signal for
    // them, even when the country stays the same.
    _pendingCountry = nonEmpty(code);
    _pendingCountryText = _pendingCountry ? countryText(*_pendingCountry) : QString();
    Q_EMIT pendingChanged();
}

void MembersListController::setPendingOnlineOnly(bool on)
{
    if (_pendingOnlineOnly == on)
        return;
    _pendingOnlineOnly = on;
    Q_EMIT pendingChanged();
}

void MembersListController::setPendingSoulmates(bool on)
{
    if (_pendingSoulmates == on)
        return;
    _pendingSoulmates = on;
    // The switch and the dropdown share one scope in the request, so turning the switch on drops
    // the chosen scope. Turning it off again leaves "all", not the earlier choice.
    if (on)
        _pendingUserScope = u"all"_s;
    Q_EMIT pendingChanged();
}

QVariantList MembersListController::sortItems() const
{
    QVariantList items;
    for (const QString &key : sortKeys())
        items.append(option(key, sortLabel(key)));
    return items;
}

QVariantList MembersListController::scopeItems() const
{
    QVariantList items;
    for (const QString &scope : dropdownScopes())
        items.append(option(scope, scopeLabel(scope)));
    return items;
}

QVariantList MembersListController::rankItems() const
{
    // The first entry has an empty value, which setPendingRank() turns into no rank filter.
    QVariantList items {option(QString(), S::current()->allLabel())};
    for (const QString &slug : rankSlugs())
        items.append(option(slug, rankLabel(slug)));
    return items;
}

void MembersListController::setScrollView(QQuickItem *view)
{
    _pages.setView(view);
}

std::pair<QString, QString> MembersListController::orderParams(const QString &sort)
{
    // Age runs opposite to the birth date: the youngest first is the latest birth date first.
    if (sort == u"name_asc")
        return {u"name"_s, u"asc"_s};
    if (sort == u"name_desc")
        return {u"name"_s, u"desc"_s};
    if (sort == u"age_asc")
        return {u"birth_date"_s, u"desc"_s};
    if (sort == u"age_desc")
        return {u"birth_date"_s, u"asc"_s};
    if (sort == u"registered_asc")
        return {u"registered_date"_s, u"asc"_s};
    // Newest registration first, also used for a key that is not known.
    return {u"registered_date"_s, u"desc"_s};
}

QString MembersListController::sortLabel(const QString &sort)
{
    const S &s = *S::current();
    if (sort == u"name_asc")
        return s.membersSortNameAsc();
    if (sort == u"name_desc")
        return s.membersSortNameDesc();
    if (sort == u"age_asc")
        return s.membersSortAgeAsc();
    if (sort == u"age_desc")
        return s.membersSortAgeDesc();
    if (sort == u"registered_asc")
        return s.membersSortRegisteredAsc();
    if (sort == u"registered_desc")
        return s.membersSortRegisteredDesc();
    // An unknown key is shown as it is instead of as an empty entry.
    return sort;
}

QString MembersListController::scopeLabel(const QString &scope)
{
    const S &s = *S::current();
    if (scope == u"following")
        return s.userScopeFollowing();
    if (scope == u"followers")
        return s.userScopeFollowers();
    if (scope == u"blocked")
        return s.userScopeBlocked();
    if (scope == u"blocked_by")
        return s.userScopeBlockedBy();
    if (scope == u"soulmates")
        return s.userScopeSoulmates();
    return s.userScopeAll();
}

QString MembersListController::rankLabel(const QString &slug)
{
    if (slug.trimmed().isEmpty())
        return S::current()->allLabel();
    const QString label = localizeReelmondeRankSlug(slug);
    // A slug without a translation is shown as it is.
    return label.isEmpty() ? slug : label;
}

QString MembersListController::countryText(const QString &code)
{
    const std::optional<CountryMatch> match = lookupCountry(code, interfaceLanguage());
    // The lookup can also match by name, but only a match on the code itself is accepted. So " de
    // " gives the flag and name of Germany, while the word "Germany" is returned unchanged.
    if (!match || match->code.compare(code.trimmed(), Qt::CaseInsensitive) != 0)
        return code;
    const QString name = countryDisplayName(match->code, interfaceLanguage());
    return match->flag + u' ' + (name.trimmed().isEmpty() ? match->name : name);
}

qreal MembersListController::gridTileMaxWidth(qreal windowWidth)
{
    // Tested from the widest down, so the first hit decides: a window of 1300 gives 104. The
    // narrowest windows get 100, more than the 92 of the next step up.
    if (windowWidth >= 1600)
        return 112;
    if (windowWidth >= 1200)
        return 104;
    if (windowWidth >= 900)
        return 96;
    if (windowWidth >= 420)
        return 92;
    return 100;
}

int MembersListController::columnsFor(qreal width, qreal maxWidth, qreal spacing)
{
    if (width <= 0 || maxWidth <= 0)
        return 1;
    // Gives the fewest columns whose tiles stay within maxWidth. For width 400, maxWidth 92 and
    // spacing 8, 408 / 100 is 4.08, so 5 columns. For width 392 the quotient is exactly 4; the
    // small subtraction keeps a rounding error just above 4 from adding a fifth column.
    return std::max(1, int(std::ceil((width + spacing) / (maxWidth + spacing) - 1e-9)));
}

void MembersListController::reload()
{
    _pages.reload();
}

void MembersListController::applySearch(const QString &text)
{
    // Cut before trimming, so leading spaces count towards the length limit.
    _search = text.left(searchMaxLength).trimmed();
    filtersApplied();
}

void MembersListController::clearSearch()
{
    _search.clear();
    filtersApplied();
}

void MembersListController::scrolled(qreal position, qreal maximumExtent)
{
    // This scope has no further pages; applyPage() reports none for it either.
    if (soulmatesScope())
        return;
    _pages.scrolled(position, maximumExtent);
}

void MembersListController::toggleLayout()
{
    _gridView = !_gridView;
    UserPreferences().setMembersListGridView(_gridView);
    // Signalled before the refill, so directly connected handlers have switched the layout by the
    // time the list is asked to fill the view.
    Q_EMIT gridViewChanged();
    _pages.refill();
}

void MembersListController::preparePendingFilters()
{
    _pendingRank = _rank;
    _pendingSort = _sort;
    // The applied set stores soulmates as a scope, the pending set as a switch of its own. The
    // dropdown therefore shows "all" while the switch is on; applyPendingFilters() reverses this.
    _pendingSoulmates = soulmatesScope();
    _pendingUserScope = _pendingSoulmates ? u"all"_s : _userScope;
    _pendingOnlineOnly = _onlineOnly;
    // Has to come last, because its signal announces the fields assigned above as well.
    setPendingCountry(_country.value_or(QString()));
}

void MembersListController::applyPendingFilters()
{
    _country = _pendingCountry;
    _rank = _pendingRank;
    _sort = _pendingSort;
    _userScope = _pendingSoulmates ? u"soulmates"_s : _pendingUserScope;
    _onlineOnly = _pendingOnlineOnly;
    filtersApplied();
}

void MembersListController::resetFilters()
{
    // Both sets are reset, so an open filter form and the list agree. The search text is left
    // alone.
    _pendingSort = QString::fromLatin1(defaultSort);
    _pendingRank.reset();
    _pendingUserScope = u"all"_s;
    _pendingOnlineOnly = false;
    _pendingSoulmates = false;
    setPendingCountry({});
    _sort = QString::fromLatin1(defaultSort);
    _country.reset();
    _rank.reset();
    _userScope = u"all"_s;
    _onlineOnly = false;
    filtersApplied();
}

void MembersListController::removeChip(const QString &kind)
{
    // An unknown kind returns without a reload. The pending set is not touched;
    // preparePendingFilters() copies the applied values over again.
    if (kind == u"country")
        _country.reset();
    else if (kind == u"rank")
        _rank.reset();
    else if (kind == u"scope")
        _userScope = u"all"_s;
    else if (kind == u"online")
        _onlineOnly = false;
    else
        return;
    filtersApplied();
}

void MembersListController::filtersApplied()
{
    // Signalled first, so the chips already show the new filters when the load begins.
    Q_EMIT filtersChanged();
    reload();
}

void MembersListController::openMember(int index)
{
    // Guards against a row number that no longer fits, for instance after a reload shortened the
    // list.
    if (index < 0 || index >= _members.size())
        return;
    const ReelmondeUser &member = _members.members().at(index);
    QVariantList carousel;
    // The carousel takes the loaded members in list order, so the row number also serves as the
    // carousel index.
    carousel.reserve(_members.size());
    for (const ReelmondeUser &loaded : _members.members())
        carousel.append(QVariant::fromValue(loaded));
    PublicProfileRouteExtra extra;
    extra.user = QVariant::fromValue(member);
    extra.carouselUsers = carousel;
    extra.carouselIndex = index;
    extra.initialTab = 0;
    // An opener that was set takes the place of the navigation altogether.
    if (_profileOpener) {
        _profileOpener(member.username, extra);
        return;
    }
    if (AppNavigation *nav = navigation())
        nav->pushPublicProfile(member.username, extra);
}

AppNavigation *MembersListController::navigation() const
{
    // A navigation that was set wins over the engine's. The result is null without an engine or
    // its services, so callers must check it.
    if (_navigation)
        return _navigation;
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::fromEngine(engine) : nullptr;
    return services ? services->navigation() : nullptr;
}

QCoro::Task<QVariantMap> MembersListController::fetchPage(int page)
{
    // The filters are copied into the query when the page is requested, so a change made while it
    // runs does not affect it. Unset filters stay without a value.
    ReelmondeMembersApi::MembersQuery query;
    query.page = page;
    query.perPage = pageSize;
    if (!_search.isEmpty())
        query.search = _search;
    query.country = _country;
    query.rankSlug = _rank;
    const auto [orderBy, order] = orderParams(_sort);
    query.orderBy = orderBy;
    query.order = order;
    query.userScope = _userScope;
    query.onlineOnly = _onlineOnly;
    return ReelmondeMembersApi::getMembers(std::move(query));
}

PagedList::Outcome MembersListController::applyPage(const QVariantMap &answer, PagedList::Request request)
{
    const bool success = ApiResultView(answer).ok();
    const QVariantMap pagination = answer.value(u"pagination"_s).toMap();
    const QList<ReelmondeUser> users = usersOf(answer);
    if (!request.first) {
        _page = request.page;
        const int added = _members.append(users);
        // An answer without a page count keeps the count known so far.
        _totalPages = pagination.value(u"totalPages"_s, _totalPages).toInt();
        // A failed page says a total of 0: the title keeps the count it had.
        if (success && pagination.contains(u"total"_s))
            _total = pagination.value(u"total"_s).toInt();
        // A failed further page ends paging and keeps the members, without a word.
        return {.state = success ? LoadState::loadedState() : LoadState::failedState(QString()),
                .added = added,
                .hasMore = success && _page < _totalPages};
    }
    // This also happens on failure, so a failed reload does not leave the members of earlier
    // filters on show.
    _members.replace(users);
    _page = 1;
    _totalPages = pagination.value(u"totalPages"_s, 1).toInt();
    // The request layer reads a missing total as 0: a page that holds members then counts them.
    const int total = pagination.value(u"total"_s).toInt();
    // With a total of 0 and 20 users the title shows 20; with a total of 300 it shows 300. Without
    // users the reported total stands.
    _total = total > 0 || users.isEmpty() ? total : int(users.size());
    // Cleared when the answer has none, so body() does not judge by the meta data of an earlier
    // scope.
    _soulmatesMeta = answer.contains(u"soulmatesMeta"_s)
        ? std::optional<QVariantMap>(answer.value(u"soulmatesMeta"_s).toMap())
        : std::nullopt;
    // After the first page there is more only from two pages up, and never for soulmates.
    PagedList::Outcome outcome {.added = int(users.size()), .hasMore = !soulmatesScope() && 1 < _totalPages};
    if (!success) {
        const ApiResultView result(answer);
        const QString message = result.errorText();
        // A blank error text would leave the failure view without words, so the general message
        // takes its place.
        outcome.state = LoadState::failedState(message.trimmed().isEmpty() ? S::current()->errorAuthGeneric() : message,
                                               result.code());
    }
    return outcome;
}
