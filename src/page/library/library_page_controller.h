#pragma once

#include "page/library/library_applied_chips.h"
#include "page/library/library_browse_view.h"
#include "page/library/library_entry_list_model.h"
#include "page/library/library_filter_drafts.h"
#include "page/library/library_people_picker.h"
#include "widget/kit/ui_kit.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>

/// The catalogue browser's state and loading: the applied view from the opener's browse query and the
/// stored preferences, result pages of 64 cards, list mode and the web-app link of the current view. The
/// page reports its scroll extents; the controller decides when a further page is due.
///
/// Every first-page load takes a new generation: an answer of an older generation, first page or further
/// page, is dropped, and a first-page load ends any further-page load so the new view can page at once.
/// Lives as long as its page; continuations are dropped with it.
class LibraryPageController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// Browse keys applied once at the start (see LibraryBrowseView::applyInitialBrowseQuery).
    Q_PROPERTY(
        QVariantMap initialBrowseQuery READ initialBrowseQuery WRITE setInitialBrowseQuery NOTIFY openerChanged FINAL)
    /// Key of a member list to browse (list mode); empty for the whole catalogue.
    Q_PROPERTY(QString listKey READ listKey WRITE setListKey NOTIFY openerChanged FINAL)
    /// Display name of that list.
    Q_PROPERTY(QString listTitle READ listTitle WRITE setListTitle NOTIFY openerChanged FINAL)
    /// Member id of the list's owner; 0 for none.
    Q_PROPERTY(int listOwnerId READ listOwnerId WRITE setListOwnerId NOTIFY openerChanged FINAL)
    /// Display name of the list's owner.
    Q_PROPERTY(QString listOwnerName READ listOwnerName WRITE setListOwnerName NOTIFY openerChanged FINAL)

    /// The loaded cards.
    Q_PROPERTY(LibraryEntryListModel *entries READ entries CONSTANT FINAL)
    /// The first page is loading.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// A further page is loading.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged FINAL)
    /// Failure text of the last first-page load; empty when it succeeded.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    /// Number of the last loaded page.
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged FINAL)
    /// Number of pages the site reports.
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pagingChanged FINAL)
    /// Number of results the site reports.
    Q_PROPERTY(int totalResults READ totalResults NOTIFY pagingChanged FINAL)
    /// "compact", "comfortable" or "list".
    Q_PROPERTY(QString layoutMode READ layoutMode NOTIFY layoutModeChanged FINAL)
    /// "none", "owned" or "not_owned".
    Q_PROPERTY(QString nasFilterMode READ nasFilterMode NOTIFY viewChanged FINAL)
    /// One of the member's media servers uses an access token, so the ownership filter exists.
    Q_PROPERTY(bool nasFilterAvailable READ nasFilterAvailable NOTIFY viewChanged FINAL)
    /// The page browses one member list.
    Q_PROPERTY(bool isUserListBrowse READ isUserListBrowse NOTIFY viewChanged FINAL)
    /// The text of the search field.
    Q_PROPERTY(QString searchFieldText READ searchFieldText NOTIFY viewChanged FINAL)
    /// The option of the search bar's menu ("title", "personas", "productoras", "tmdb_id", "imdb_id").
    Q_PROPERTY(QString draftSearchOption READ draftSearchOption NOTIFY viewChanged FINAL)
    /// A person was picked for the search field and not typed over since.
    Q_PROPERTY(bool hasPendingPerson READ hasPendingPerson NOTIFY viewChanged FINAL)
    /// The applied filters as chips, in order: [{key, slug, label, listIcon}, …].
    Q_PROPERTY(QVariantList chips READ chips NOTIFY viewChanged FINAL)
    /// The filter sheet's working copy of the filters.
    Q_PROPERTY(LibraryFilterDrafts *filterDrafts READ filterDrafts CONSTANT FINAL)
    /// The person and contributor pickers.
    Q_PROPERTY(LibraryPeoplePicker *picker READ picker CONSTANT FINAL)
    /// The member lists of the list field: [{value, text}], "All" first.
    Q_PROPERTY(QVariantList userListChoices READ userListChoices NOTIFY userListsChanged FINAL)
    /// The member lists are loading.
    Q_PROPERTY(bool userListsLoading READ userListsLoading NOTIFY userListsChanged FINAL)
    /// The member's related-site flag: the sheet shows the contribution filters.
    Q_PROPERTY(bool vintoriumUser READ vintoriumUser NOTIFY viewChanged FINAL)
    /// The layout the Layout button switches to.
    Q_PROPERTY(QString nextLayoutMode READ nextLayoutMode NOTIFY layoutModeChanged FINAL)

public:
    static constexpr int pageSize = 64;
    /// The search field keeps at most this many characters.
    static constexpr int searchFieldMaxLength = 40;
    /// A further page is asked for when the view comes this close to its end.
    static constexpr qreal loadMoreDistance = 280;
    /// A view that can scroll at most this far asks for the next page at once.
    static constexpr qreal fillExtent = 48;

    explicit LibraryPageController(QObject *parent = nullptr);

    void classBegin() override { }
    /// Takes the kit of the page's engine unless a test set one, then starts.
    void componentComplete() override;

    QVariantMap initialBrowseQuery() const { return _initialBrowseQuery; }
    void setInitialBrowseQuery(const QVariantMap &query);
    QString listKey() const { return _listKey; }
    void setListKey(const QString &key);
    QString listTitle() const { return _listTitle; }
    void setListTitle(const QString &title);
    int listOwnerId() const { return _listOwnerId; }
    void setListOwnerId(int id);
    QString listOwnerName() const { return _listOwnerName; }
    void setListOwnerName(const QString &name);

    LibraryEntryListModel *entries() { return &_entries; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    QString errorMessage() const { return _errorMessage; }
    int currentPage() const { return _currentPage; }
    int totalPages() const { return _totalPages; }
    int totalResults() const { return _totalResults; }
    QString layoutMode() const { return libraryLayoutModeName(_layoutMode); }
    QString nasFilterMode() const { return libraryNasFilterModeName(_view.nasFilterMode); }
    bool nasFilterAvailable() const { return _nasFilterAvailable; }
    bool isUserListBrowse() const { return _view.isUserListBrowse(); }
    QString searchFieldText() const { return _view.searchFieldText; }
    QString draftSearchOption() const { return _view.draftSearchOption; }
    bool hasPendingPerson() const { return _view.pendingPersonId.has_value(); }
    QVariantList chips() const;
    LibraryFilterDrafts *filterDrafts() { return &_drafts; }
    LibraryPeoplePicker *picker() { return &_picker; }
    QVariantList userListChoices() const;
    bool userListsLoading() const { return _userListsLoading; }
    bool vintoriumUser() const;
    const QList<UserList> &userLists() const { return _userLists; }
    QString nextLayoutMode() const;
    /// The chips of the applied view.
    QList<LibraryAppliedChip> appliedChips() const;

    const LibraryBrowseView &view() const { return _view; }

    void setUiKit(UiKit *kit) { _kit = kit; }
    /// The local date; tests fix it.
    void setClock(std::function<QDate()> clock) { _clock = std::move(clock); }
    /// How long a page request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }

    /// Runs the start sequence once: opener's list and query, sort mapping, stored layout and ownership
    /// mode, then page 1. componentComplete calls it.
    Q_INVOKABLE void start();
    /// Loads page 1 of the current view in place of the loaded cards.
    Q_INVOKABLE void reload();
    /// Loads the next page unless one is loading or the pages ran out.
    Q_INVOKABLE void loadMore();
    /// The view scrolled: a further page is due within 280 px of the end.
    Q_INVOKABLE void viewScrolled(qreal position, qreal maxScrollExtent);
    /// After a page arrived and was laid out: a view that can scroll at most 48 px asks for the next page.
    Q_INVOKABLE void checkFill(qreal maxScrollExtent);
    /// The browse pairs of the current view, in request order, as [[key, value], …].
    Q_INVOKABLE QVariantList queryPairs() const;
    /// The web-app link of the current view (search, filters, ownership, list), without page numbers.
    Q_INVOKABLE QString shareUrl() const;
    /// Opens the share sheet of shareUrl().
    Q_INVOKABLE void share();

    /// The search bar's menu chose an option: it drops a picked person and does not reload.
    Q_INVOKABLE void setDraftSearchOption(const QString &option);
    /// The member edited the search field; typing over a picked person discards the pick.
    Q_INVOKABLE void editSearchText(const QString &text);
    /// A person was picked for the search field: their id waits for the next search, their name fills it.
    Q_INVOKABLE void pickPerson(int personId, const QString &name);
    /// Applies the bar's option and trimmed text (and a picked person) and loads page 1.
    Q_INVOKABLE void applySearch();
    /// Clears the applied and pending search and loads page 1.
    Q_INVOKABLE void clearSearch();
    /// Removes one applied filter (a chip's key and slug) and loads page 1. Clearing the ownership filter
    /// is also stored, so the next page start has none.
    Q_INVOKABLE void removeChip(const QString &key, const QString &slug = {});
    /// Shows `layout` ("compact", "comfortable", "list") and stores it; other names change nothing.
    Q_INVOKABLE void setLayoutMode(const QString &layout);
    /// Switches to the next layout of the cycle and stores it.
    Q_INVOKABLE void cycleLayoutMode();
    /// The filter sheet opens: the drafts take the applied filters and the member lists load when they
    /// are not at hand yet.
    Q_INVOKABLE void openFilters();
    /// The drafts become the applied filters (the ownership mode is stored) and page 1 loads.
    Q_INVOKABLE void applyFilters();
    /// The sheet closed with `value`: "applied" and "cancel" change nothing more; no value (a tap outside)
    /// applies the drafts as Apply does.
    Q_INVOKABLE void filterSheetClosed(const QVariant &value);
    /// The member lists first by the system lists ("watched", "likes", "favorites", "watchlist"), then by
    /// their shown names; lists without a key are left out.
    static QList<UserList> sortUserListsForFilter(QList<UserList> lists);
    /// The entry page's properties for the loaded result at `index`; empty outside the loaded results.
    Q_INVOKABLE QVariantMap entryPageAt(int index) const;
    /// The browse pairs as a map (the entry page's browse query).
    QVariantMap queryMap() const;

    /// Columns of the compact or comfortable grid in a window `windowWidth` wide.
    Q_INVOKABLE static int gridColumns(const QString &layout, qreal windowWidth);
    /// Columns of the list layout in `availableWidth`.
    Q_INVOKABLE static int listColumns(qreal availableWidth);

Q_SIGNALS:
    void openerChanged();
    void loadingChanged();
    void loadingMoreChanged();
    void errorMessageChanged();
    void pagingChanged();
    void layoutModeChanged();
    void viewChanged();
    void userListsChanged();
    /// A page was applied: the view reports its extent to checkFill() once it has laid the cards out.
    void fillCheckRequested();

private:
    QueryItems queryParams() const;
    int currentYear() const;
    void readStoredPreferences();
    void changeView(const std::function<void(LibraryBrowseView &)> &change);
    void ensureUserListsLoaded();
    void applyFirstPage(const QVariantMap &result);
    void applyFurtherPage(const QVariantMap &result, int requestedPage);
    void setLoading(bool loading);
    void setLoadingMore(bool loadingMore);
    void setErrorMessage(const QString &message);
    void setPaging(int currentPage, int totalPages, int totalResults);
    /// Starts the time-out guard of a request; `onTimeout` runs when the request is still the one running.
    void guard(QTimer &timer, std::function<void()> onTimeout);

    QVariantMap _initialBrowseQuery;
    QString _listKey;
    QString _listTitle;
    int _listOwnerId = 0;
    QString _listOwnerName;

    LibraryBrowseView _view;
    LibraryEntryListModel _entries;
    LibraryFilterDrafts _drafts;
    LibraryPeoplePicker _picker;
    QList<UserList> _userLists;
    bool _userListsLoading = false;
    bool _userListsAnswered = false;
    LibraryLayoutMode _layoutMode = LibraryLayoutMode::Compact;
    bool _nasFilterAvailable = false;
    bool _started = false;
    bool _loading = true;
    bool _loadingMore = false;
    QString _errorMessage;
    int _currentPage = 1;
    int _totalPages = 1;
    int _totalResults = 0;
    /// The view's generation: raised by every first-page load.
    quint64 _generation = 0;
    /// The further-page request that may still apply.
    quint64 _moreSerial = 0;

    QPointer<UiKit> _kit;
    std::function<QDate()> _clock = [] { return QDate::currentDate(); };
    std::chrono::milliseconds _requestTimeout {30'000};
    QTimer _firstPageGuard;
    QTimer _morePageGuard;
};
