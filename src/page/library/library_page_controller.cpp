/*
 * Drives the library page: it holds the applied view, turns it into query parameters and loads the
 * results page by page. Changes to search, chips or filters go through changeView and then reload,
 * which fetches page 1 and replaces the cards; loadMore appends the following pages as the view
 * scrolls or when the cards do not fill it. Two counters, _generation and _moreSerial, mark which
 * answer is still wanted, and a timer limits each wait. The filter sheet edits _drafts, which
 * reaches the view only in applyFilters.
 */
#include "page/library/library_page_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/listas_api.h"
#include "api/media/reelmonde_server_registry.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/user_preferences.h"
#include "generated/s.h"
#include "page/library/library_grid_metrics.h"
#include "utils/user_list_labels.h"
#include "widget/kit/library_logging.h"
#include "widget/kit/ui_kit.h"

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The whole part of a pagination number; none when the key is absent or not a number.
std::optional<int> wholeNumber(const QVariantMap &pagination, const QString &key)
{
    // A missing key gives an invalid variant, and a number sent as text is not converted; both end
    // in the default branch, and the callers supply their own fallback.
    const QVariant value = pagination.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        // Converting a double outside the range of int is undefined, so the clamp comes first. The
        // fraction is cut towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        return int(std::trunc(std::clamp(number, double(INT_MIN), double(INT_MAX))));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

LibraryPageController::LibraryPageController(QObject *parent)
    : QObject(parent)
{
    // Each guard watches one request at a time and must not repeat; guard() starts it anew for the
    // next.
    _firstPageGuard.setSingleShot(true);
    _morePageGuard.setSingleShot(true);
    // A contributor chip names the member once the contributors are known.
    connect(&_picker, &LibraryPeoplePicker::contributorsChanged, this, &LibraryPageController::viewChanged);
}

void LibraryPageController::componentComplete()
{
    // QML calls this after the initial properties are set, so start sees the opener's query, list
    // and owner together. A kit that is already set is not replaced.
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    _picker.setUiKit(_kit);
    start();
}

void LibraryPageController::setInitialBrowseQuery(const QVariantMap &query)
{
    // start copies the query into the view. A later change is announced but no longer alters what
    // is browsed.
    if (_initialBrowseQuery == query)
        return;
    _initialBrowseQuery = query;
    Q_EMIT openerChanged();
}

void LibraryPageController::setListKey(const QString &key)
{
    if (_listKey == key)
        return;
    _listKey = key;
    Q_EMIT openerChanged();
}

void LibraryPageController::setListTitle(const QString &title)
{
    if (_listTitle == title)
        return;
    _listTitle = title;
    Q_EMIT openerChanged();
}

void LibraryPageController::setListOwnerId(int id)
{
    if (_listOwnerId == id)
        return;
    // Apart from the copy start puts into the view, this id is read afresh by queryParams and by
    // ensureUserListsLoaded, where it decides whose lists are requested.
    _listOwnerId = id;
    Q_EMIT openerChanged();
}

void LibraryPageController::setListOwnerName(const QString &name)
{
    if (_listOwnerName == name)
        return;
    _listOwnerName = name;
    Q_EMIT openerChanged();
}

int LibraryPageController::currentYear() const
{
    return _clock().year();
}

void LibraryPageController::start()
{
    // The page does not follow its opener's values after the start.
    if (_started)
        return;
    _started = true;
    _view = LibraryBrowseView::fresh(currentYear());
    // A key of blanks only counts as no list.
    if (const QString key = _listKey.trimmed(); !key.isEmpty())
        _view.listFilterKey = key;
    if (_listOwnerId > 0)
        _view.listOwnerId = _listOwnerId;
    // Applied on top of the fresh view and the list, so values from the opener's query come after
    // the defaults.
    _view.applyInitialBrowseQuery(_initialBrowseQuery, currentYear());
    // The normalisation is told whether the opener named a sort of its own; a blank "orderby"
    // counts as none.
    const bool sortGiven = !_initialBrowseQuery.value(u"orderby"_s).toString().trimmed().isEmpty();
    _view.normalizeUserListOrderby(!sortGiven);
    // The ownership mode is read before the first request so that it already carries the filter.
    readStoredPreferences();
    Q_EMIT viewChanged();
    reload();
}

void LibraryPageController::readStoredPreferences()
{
    UserPreferences preferences;
    if (const std::optional<QString> stored = preferences.getLibraryLayout()) {
        // An unknown stored name leaves the layout as it was.
        if (const std::optional<LibraryLayoutMode> mode = libraryLayoutModeFromStorage(*stored)) {
            _layoutMode = *mode;
            Q_EMIT layoutModeChanged();
        }
    }
    QString storedOwnership;
    try {
        storedOwnership = preferences.getLibraryNasFilterMode();
    } catch (const PreferenceStoreError &error) {
        // Moving the older flag over failed; the page browses without the filter.
        qCWarning(lcLibrary) << "ownership filter preference unreadable:" << error.what();
    }
    // Runs after the initial query has been applied, so the stored mode replaces whatever
    // ownership mode the view held until then.
    _view.nasFilterMode = libraryNasFilterModeFromStorage(storedOwnership);
    const QList<ReelmondeMediaServerRow> &servers = ReelmondeServerRegistry::servers();
    // One server that uses the token is enough; the result goes into the context of every query
    // and of the chips.
    _nasFilterAvailable
        = std::any_of(servers.cbegin(), servers.cend(), [](const auto &row) { return row.usesNasToken(); });
}

QueryItems LibraryPageController::queryParams() const
{
    const AppState *state = AppState::current();
    // Rebuilt on every call, so a request reflects the member and year of that moment. Without an
    // app state the member counts as id 0 and without the extra access.
    LibraryQueryContext context {.currentYear = currentYear(),
                                 .vintoriumUser = state && state->currentUser().reelmondeVintoriumUser,
                                 .nasFilterAvailable = _nasFilterAvailable,
                                 .pageListOwnerId = _listOwnerId,
                                 .currentUserId = state ? state->currentUser().id : 0};
    return _view.queryParams(context);
}

QVariantList LibraryPageController::queryPairs() const
{
    QVariantList pairs;
    // Pairs keep the order of the parameters and any repeated key, which queryMap cannot.
    for (const auto &[key, value] : queryParams())
        pairs.append(QVariant(QStringList {key, value}));
    return pairs;
}

void LibraryPageController::guard(QTimer &timer, std::function<void()> onTimeout)
{
    // The timer is shared by successive requests. Without this, the handlers of earlier requests
    // would stay connected and fire along with the new one.
    timer.disconnect(this);
    connect(&timer, &QTimer::timeout, this, std::move(onTimeout));
    timer.start(_requestTimeout);
}

void LibraryPageController::reload()
{
    // Any answer that carries an older number is dropped, so when two searches overlap only the
    // latest one fills the page, whichever arrives first.
    const quint64 generation = ++_generation;
    // A further page of the previous view may still be on its way; it no longer applies.
    ++_moreSerial;
    _morePageGuard.stop();
    // The outdated request will not clear this flag itself, as its answer is ignored from now on.
    // Left set, it would block loadMore.
    setLoadingMore(false);
    // The old cards remain in the model until the answer arrives; applyFirstPage replaces them.
    setLoading(true);
    setErrorMessage({});
    guard(_firstPageGuard, [this, generation] {
        if (generation != _generation)
            return;
        // Raising the number makes an answer that arrives after the timeout stale, so it cannot
        // replace the error already shown.
        ++_generation;
        // The timeout is dressed as a refused result and so takes the same path as a failure
        // reported by the server.
        applyFirstPage(reelmondeApiRefuse(userFacingNetworkError()));
    });
    // The callback is bound to this object and is not run once the controller is gone.
    QCoro::connect(ReelmondeApi::getLibrary(pageSize, queryParams(), 1), this,
                   [this, generation](const QVariantMap &result) {
                       if (generation != _generation)
                           return;
                       _firstPageGuard.stop();
                       applyFirstPage(result);
                   });
}

void LibraryPageController::applyFirstPage(const QVariantMap &result)
{
    if (!ApiResultView(result).ok()) {
        // The cards belong to the previous view and would not match the filters now shown.
        _entries.replace({});
        setLoading(false);
        // The server's own text is preferred; the general message only fills in when there is
        // none.
        const QString message = ApiResultView(result).errorText();
        setErrorMessage(message.isEmpty() ? S::current()->libraryErrorLoad() : message);
        return;
    }
    QList<LibraryEntry> posts = LibraryEntry::listOf(result.value(u"posts"_s).toList());
    const QVariantMap pagination = result.value(u"pagination"_s).toMap();
    // Without a usable total, the number of cards received stands in; a missing page or page count
    // below is taken as 1.
    const int total = wholeNumber(pagination, u"total"_s).value_or(int(posts.size()));
    setPaging(wholeNumber(pagination, u"page"_s).value_or(1), wholeNumber(pagination, u"total_pages"_s).value_or(1),
              total);
    _entries.replace(std::move(posts));
    setLoading(false);
    setErrorMessage({});
    // Comes last: the check may lead straight to loadMore, which needs the new paging to know
    // whether a further page exists.
    Q_EMIT fillCheckRequested();
}

void LibraryPageController::loadMore()
{
    // Scrolling and the fill check can both ask in quick succession; the flag lets one request
    // through at a time.
    if (_loadingMore || _currentPage >= _totalPages)
        return;
    setLoadingMore(true);
    // Two numbers are needed: the generation tells whether the view is still the same, the serial
    // whether this particular request is still awaited.
    const quint64 generation = _generation;
    const quint64 serial = ++_moreSerial;
    const int page = _currentPage + 1;
    guard(_morePageGuard, [this, serial] {
        if (serial != _moreSerial)
            return;
        // A late answer would otherwise still append its cards, perhaps after the same page had
        // been requested again. The cards already loaded stay, and no error is shown.
        ++_moreSerial;
        setLoadingMore(false);
    });
    QCoro::connect(ReelmondeApi::getLibrary(pageSize, queryParams(), page), this,
                   [this, generation, serial, page](const QVariantMap &result) {
                       if (generation != _generation || serial != _moreSerial)
                           return;
                       _morePageGuard.stop();
                       applyFurtherPage(result, page);
                   });
}

void LibraryPageController::applyFurtherPage(const QVariantMap &result, int requestedPage)
{
    if (!ApiResultView(result).ok()) {
        // Nothing is shown: the next scroll or fill check asks for the same page again.
        setLoadingMore(false);
        return;
    }
    const QVariantMap pagination = result.value(u"pagination"_s).toMap();
    // Fields the answer leaves out keep what is known: the page asked for, and the earlier page
    // count and total.
    setPaging(wholeNumber(pagination, u"page"_s).value_or(requestedPage),
              wholeNumber(pagination, u"total_pages"_s).value_or(_totalPages),
              wholeNumber(pagination, u"total"_s).value_or(_totalResults));
    _entries.append(LibraryEntry::listOf(result.value(u"posts"_s).toList()));
    // Cleared before the fill check, since checkFill returns at once while a page is loading.
    setLoadingMore(false);
    Q_EMIT fillCheckRequested();
}

void LibraryPageController::viewScrolled(qreal position, qreal maxScrollExtent)
{
    // The distance makes the request go out before the end is reached. While a first page is
    // loading nothing is asked for, as the paging still describes the previous view.
    if (position >= maxScrollExtent - loadMoreDistance && !_loadingMore && _currentPage < _totalPages && !_loading)
        loadMore();
}

void LibraryPageController::checkFill(qreal maxScrollExtent)
{
    if (_loadingMore || _currentPage >= _totalPages)
        return;
    // Cards that do not fill the window leave nothing to scroll, so viewScrolled might never run.
    // Each page loaded asks for this check again, until the extent suffices or the pages run out.
    if (maxScrollExtent <= fillExtent)
        loadMore();
}

QString LibraryPageController::shareUrl() const
{
    // Uses the same parameters as the requests, so the link describes the results on screen and
    // not an unapplied search or draft.
    return ReelmondeApi::buildLibraryPublicUrl(queryParams());
}

void LibraryPageController::share()
{
    const QString url = shareUrl();
    if (url.isEmpty() || !_kit)
        return;
    _kit->showShareLinkWithQrBottomSheet(url, S::current()->menuLibrary(), S::current()->shareTooltip());
}

void LibraryPageController::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void LibraryPageController::setLoadingMore(bool loadingMore)
{
    if (_loadingMore == loadingMore)
        return;
    _loadingMore = loadingMore;
    Q_EMIT loadingMoreChanged();
}

void LibraryPageController::setErrorMessage(const QString &message)
{
    if (_errorMessage == message)
        return;
    _errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void LibraryPageController::setPaging(int currentPage, int totalPages, int totalResults)
{
    // The three values change together under one signal, so a listener never sees a new page
    // beside an old page count.
    if (_currentPage == currentPage && _totalPages == totalPages && _totalResults == totalResults)
        return;
    _currentPage = currentPage;
    _totalPages = totalPages;
    _totalResults = totalResults;
    Q_EMIT pagingChanged();
}

QList<LibraryAppliedChip> LibraryPageController::appliedChips() const
{
    QHash<int, QString> contributorLabels;
    // Keyed by member id for the chip that has only the id. Until the contributors are loaded the
    // table is empty.
    for (const ReelmondeUser &member : _picker.contributors())
        contributorLabels.insert(member.id, LibraryPeoplePicker::contributorTitle(member));
    const AppState *state = AppState::current();
    LibraryChipContext context {.currentYear = currentYear(),
                                .vintoriumUser = state && state->currentUser().reelmondeVintoriumUser,
                                .nasFilterAvailable = _nasFilterAvailable,
                                .language = S::current()->languageCode(),
                                .pageListKey = _listKey,
                                .pageListTitle = _listTitle,
                                .pageListOwnerName = _listOwnerName,
                                .userLists = _userLists,
                                .contributorLabels = contributorLabels};
    return libraryAppliedChips(_view, context);
}

QVariantList LibraryPageController::chips() const
{
    QVariantList result;
    for (const LibraryAppliedChip &chip : appliedChips())
        result.append(chip.toVariant());
    return result;
}

QString LibraryPageController::nextLayoutMode() const
{
    return libraryLayoutModeName(nextLibraryLayoutMode(_layoutMode));
}

void LibraryPageController::changeView(const std::function<void(LibraryBrowseView &)> &change)
{
    // The whole change is made before the one signal, so bindings do not read a half-changed view.
    change(_view);
    Q_EMIT viewChanged();
}

void LibraryPageController::setDraftSearchOption(const QString &option)
{
    changeView([&option](LibraryBrowseView &view) {
        // Only the draft option changes; the results stay until applySearch. A person picked under
        // the previous option is forgotten.
        view.draftSearchOption = option;
        view.pendingPersonId.reset();
    });
}

void LibraryPageController::editSearchText(const QString &text)
{
    // Also protects a picked person: if the field reports back the name that pickPerson has just
    // set, the pending id is not reset.
    if (_view.searchFieldText == text)
        return;
    changeView([&text](LibraryBrowseView &view) {
        view.searchFieldText = text.left(searchFieldMaxLength);
        // Once the text is edited by hand it no longer names the picked person, so the id must go.
        if (view.draftSearchOption == u"personas"_s)
            view.pendingPersonId.reset();
    });
}

void LibraryPageController::pickPerson(int personId, const QString &name)
{
    changeView([personId, &name](LibraryBrowseView &view) {
        view.searchFieldText = name.left(searchFieldMaxLength);
        view.pendingPersonId = personId;
    });
}

void LibraryPageController::applySearch()
{
    changeView([](LibraryBrowseView &view) {
        // The draft becomes the applied search in one step; typing alone sends no request.
        view.searchOption = view.draftSearchOption;
        view.searchText = view.searchFieldText.trimmed();
        // A pending id counts only for a people search, so no leftover person narrows a search by
        // another option.
        view.personId = view.draftSearchOption == u"personas"_s ? view.pendingPersonId : std::nullopt;
    });
    reload();
}

void LibraryPageController::clearSearch()
{
    changeView([](LibraryBrowseView &view) {
        // Draft and applied values are reset together, otherwise the field would still show a
        // search that is no longer in force.
        view.searchOption = u"title"_s;
        view.searchText.clear();
        view.personId.reset();
        view.searchFieldText.clear();
        view.pendingPersonId.reset();
        view.draftSearchOption = u"title"_s;
    });
    reload();
}

void LibraryPageController::removeChip(const QString &key, const QString &slug)
{
    const int year = currentYear();
    changeView([&key, &slug, year](LibraryBrowseView &view) { removeLibraryAppliedChip(view, key, slug, year); });
    // The ownership mode is read from the preferences at the next start, so removing its chip from
    // the view alone would bring it back. If storing fails, the chip is still gone for this page.
    if (key == u"nas"_s) {
        try {
            UserPreferences().setLibraryNasFilterMode(u"none"_s);
        } catch (const PreferenceStoreError &error) {
            qCWarning(lcLibrary) << "ownership filter preference not stored:" << error.what();
        }
    }
    reload();
}

void LibraryPageController::setLayoutMode(const QString &layout)
{
    const std::optional<LibraryLayoutMode> mode = libraryLayoutModeFromStorage(layout);
    // An unknown name is neither shown nor stored.
    if (!mode)
        return;
    if (_layoutMode != *mode) {
        _layoutMode = *mode;
        Q_EMIT layoutModeChanged();
    }
    // Stored even when the layout is unchanged, so a choice that could not be saved earlier gets
    // another try.
    try {
        UserPreferences().setLibraryLayout(layout);
    } catch (const PreferenceStoreError &error) {
        qCWarning(lcLibrary) << "layout preference not stored:" << error.what();
    }
}

void LibraryPageController::cycleLayoutMode()
{
    setLayoutMode(nextLayoutMode());
}

QVariantMap LibraryPageController::queryMap() const
{
    QVariantMap map;
    // A repeated key keeps its last value, and the order is that of the keys.
    for (const auto &[key, value] : queryParams())
        map.insert(key, value);
    return map;
}

QVariantMap LibraryPageController::entryPageAt(int index) const
{
    // The page size is the one used for the requests, so the page worked out from the index agrees
    // with the server's numbering as long as the loaded pages are full.
    return libraryEntryPageAt(_entries.entries(), index, queryMap(), pageSize);
}

int LibraryPageController::gridColumns(const QString &layout, qreal windowWidth)
{
    // An unknown layout name is measured as compact.
    return libraryGridColumns(libraryLayoutModeFromStorage(layout).value_or(LibraryLayoutMode::Compact), windowWidth);
}

int LibraryPageController::listColumns(qreal availableWidth)
{
    return libraryListColumns(availableWidth);
}

bool LibraryPageController::vintoriumUser() const
{
    const AppState *state = AppState::current();
    return state && state->currentUser().reelmondeVintoriumUser;
}

void LibraryPageController::openFilters()
{
    // Copying at each opening discards whatever a cancelled sheet left in the drafts.
    _drafts.copyFrom(_view, currentYear(), S::current()->languageCode());
    ensureUserListsLoaded();
}

void LibraryPageController::applyFilters()
{
    // The draft covers the sheet's filters only, so the search in the view passes through
    // untouched.
    changeView([this](LibraryBrowseView &view) { _drafts.applyTo(view); });
    try {
        // Saved from the draft, which now equals the view; start reads it back on the next page.
        UserPreferences().setLibraryNasFilterMode(_drafts.nasFilterMode());
    } catch (const PreferenceStoreError &error) {
        qCWarning(lcLibrary) << "ownership filter preference not stored:" << error.what();
    }
    reload();
}

void LibraryPageController::filterSheetClosed(const QVariant &value)
{
    // Apply has applied already; "cancel" leaves everything as it was.
    if (value.isValid() && !value.isNull())
        return;
    applyFilters();
}

void LibraryPageController::ensureUserListsLoaded()
{
    const bool signedIn = AppState::hasMemberSession();
    // Skipped while a request runs, when there is neither an owner nor a session to ask for, and
    // once lists are there. An empty or failed answer is asked for again at the next opening.
    if (_userListsLoading || (_listOwnerId <= 0 && !signedIn) || (_userListsAnswered && !_userLists.isEmpty()))
        return;
    _userListsLoading = true;
    Q_EMIT userListsChanged();
    auto done = [this](const ListsLoadResult &result) {
        _userListsLoading = false;
        _userListsAnswered = true;
        if (result.errorMessage) {
            // The previous lists stay usable.
            if (_kit)
                _kit->showCustomSnackBar(*result.errorMessage, -1);
        } else {
            // Replaced only on success, and sorted here once so that the menu and the chips share
            // one order.
            _userLists = sortUserListsForFilter(result.lists);
        }
        Q_EMIT userListsChanged();
    };
    // A page opened for an owner offers that member's lists; otherwise they are the signed-in
    // member's own.
    if (_listOwnerId > 0)
        QCoro::connect(ListasApi::getListsForProfile(_listOwnerId), this, done);
    else
        QCoro::connect(ListasApi::getLists(), this, done);
}

QList<UserList> LibraryPageController::sortUserListsForFilter(QList<UserList> lists)
{
    static const QStringList systemOrder {u"watched"_s, u"likes"_s, u"favorites"_s, u"watchlist"_s};
    // An empty key means "all lists" in the menu, so a list without one could not be chosen.
    lists.removeIf([](const UserList &list) { return list.listKey.trimmed().isEmpty(); });
    std::stable_sort(lists.begin(), lists.end(), [](const UserList &a, const UserList &b) {
        const qsizetype rankA = systemOrder.indexOf(a.listKey.trimmed());
        const qsizetype rankB = systemOrder.indexOf(b.listKey.trimmed());
        // A list outside systemOrder has rank -1 and goes after those in it: "watched" (0)
        // precedes "watchlist" (3), and both precede a member's own list. Two lists of rank -1
        // compare by name, ignoring case.
        if (rankA >= 0 || rankB >= 0)
            return rankA >= 0 && (rankB < 0 || rankA < rankB);
        return localizedUserListName(a).toLower().compare(localizedUserListName(b).toLower()) < 0;
    });
    return lists;
}

QVariantList LibraryPageController::userListChoices() const
{
    // The empty value is what chooseList takes as no list.
    QVariantList choices {QVariantMap {{u"value"_s, QString()}, {u"text"_s, S::current()->allLabel()}}};
    for (const UserList &list : _userLists)
        choices.append(QVariantMap {
            {u"value"_s, list.listKey},
            {u"text"_s, QString(localizedUserListName(list) + u" ("_s + QString::number(list.entryCount) + u')')}});
    return choices;
}
