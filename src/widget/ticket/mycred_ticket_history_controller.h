#pragma once

#include "widget/kit/load/paged_list.h"
#include "widget/kit/ui_kit.h"
#include "widget/ticket/mycred_ticket_history_entries_model.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class AppNavigation;

/// The ticket ledger, fifty rows a page, for the community or one fixed member, with the record-type,
/// date, member and following filters. Only a titan may load it: the rank is checked before every load.
/// The pages load on the kit's paged list: the answer of an older load is dropped, so the rows always match the
/// filters and the paging bar shown, and a load the site does not answer within the page time-out fails with
/// Retry. Lives as long as its page; continuations check it is still there.
class MycredTicketHistoryController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The member whose ledger is shown; below 1: none (the member search and the Users scope show).
    Q_PROPERTY(int fixedUserId READ fixedUserId WRITE setFixedUserId NOTIFY fixedUserIdChanged FINAL)
    /// Shown inside another page (no app bar; the profile tab's failure view).
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged FINAL)
    /// True exactly with a fixed member.
    Q_PROPERTY(bool hideUserSearch READ hideUserSearch NOTIFY fixedUserIdChanged FINAL)
    /// The rows of the current page.
    Q_PROPERTY(MycredTicketHistoryEntriesModel *entries READ entries CONSTANT FINAL)
    /// The record-type choices ({groupId, label}), labelled when the page opened; "All" is not among them.
    Q_PROPERTY(QVariantList refGroupOptions READ refGroupOptions CONSTANT FINAL)
    /// The applied filters: the group id ("all" for none), the days ("yyyy-MM-dd" or empty), the scope
    /// ("all" or "following") and the member searched for (0 for none).
    Q_PROPERTY(QString refGroup READ refGroup NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString dateFrom READ dateFrom NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString dateTo READ dateTo NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString userScope READ userScope NOTIFY filtersChanged FINAL)
    Q_PROPERTY(int userIdFilter READ userIdFilter NOTIFY filtersChanged FINAL)
    /// The chips' labels; empty when the chip does not show.
    Q_PROPERTY(QString refChipLabel READ refChipLabel NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString datesChipLabel READ datesChipLabel NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString scopeChipLabel READ scopeChipLabel NOTIFY filtersChanged FINAL)
    /// The text of the member search field.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    /// The search field's cross shows: text in the field or a member chosen.
    Q_PROPERTY(bool searchClearShown READ searchClearShown NOTIFY searchTextChanged FINAL)
    /// Paging as the site last reported it.
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pagingChanged FINAL)
    Q_PROPERTY(int total READ total NOTIFY pagingChanged FINAL)
    /// "Page n of m" and "n records".
    Q_PROPERTY(QString pageOfText READ pageOfText NOTIFY pagingChanged FINAL)
    Q_PROPERTY(QString recordCountText READ recordCountText NOTIFY pagingChanged FINAL)
    /// The first and previous buttons, the next and last buttons are enabled.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pagingChanged FINAL)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY pagingChanged FINAL)
    /// The first answer or refusal came.
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY stateChanged FINAL)
    /// A load is under way (the rows are hidden).
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    /// The last failure: its text (empty: none) and code.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged FINAL)
    /// The failure is a rank refusal (a lock, no retry).
    Q_PROPERTY(bool rankBlocked READ rankBlocked NOTIFY stateChanged FINAL)

public:
    explicit MycredTicketHistoryController(QObject *parent = nullptr);
    ~MycredTicketHistoryController() override;

    void classBegin() override { }
    /// Takes the page engine's kit and navigation unless a test set them, and starts.
    void componentComplete() override;

    int fixedUserId() const { return _fixedUserId; }
    void setFixedUserId(int id);
    bool embedded() const { return _embedded; }
    void setEmbedded(bool embedded);
    bool hideUserSearch() const { return _fixedUserId >= 1; }
    MycredTicketHistoryEntriesModel *entries() { return &_entries; }
    QVariantList refGroupOptions() const { return _refGroupOptions; }
    QString refGroup() const { return _refGroup; }
    QString dateFrom() const { return _dateFrom; }
    QString dateTo() const { return _dateTo; }
    QString userScope() const { return _userScope; }
    int userIdFilter() const { return _userIdFilter; }
    QString refChipLabel() const;
    QString datesChipLabel() const;
    QString scopeChipLabel() const;
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    bool searchClearShown() const { return !_searchText.isEmpty() || _userIdFilter >= 1; }
    int currentPage() const { return _currentPage; }
    int totalPages() const { return _totalPages; }
    int total() const { return _total; }
    QString pageOfText() const;
    QString recordCountText() const;
    bool canGoBack() const { return _currentPage >= 2 && !loading(); }
    bool canGoForward() const { return _currentPage < _totalPages && !loading(); }
    bool hasLoaded() const { return _hasLoaded; }
    bool loading() const { return _pages.loading(); }
    QString errorMessage() const { return _pages.loadState().errorText(); }
    QString errorCode() const { return _pages.loadState().errorCode(); }
    bool hasError() const { return _pages.loadState().failed(); }
    bool rankBlocked() const;

    void setUiKit(UiKit *kit) { _kit = kit; }
    void setNavigation(AppNavigation *navigation);
    /// How long a load may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _pages.setRequestTimeout(timeout); }

    /// Builds the options and loads page 1; runs once.
    void start();

    /// Loads `page` with the applied filters (after the rank check).
    Q_INVOKABLE void loadPage(int page);
    Q_INVOKABLE void firstPage() { loadPage(1); }
    Q_INVOKABLE void previousPage() { loadPage(_currentPage - 1); }
    Q_INVOKABLE void nextPage() { loadPage(_currentPage + 1); }
    Q_INVOKABLE void lastPage() { loadPage(_totalPages); }
    /// Pull-to-refresh: the current page again.
    Q_INVOKABLE void refresh() { loadPage(_currentPage); }
    /// The filter sheet's Apply: the pending values become the filters and page 1 loads, also unchanged. The
    /// scope is ignored with a fixed member; an empty day clears both.
    Q_INVOKABLE void applyFilters(const QString &refGroup, const QString &userScope, const QString &dateFrom,
                                  const QString &dateTo);
    /// The filter sheet's Reset: every filter back to none, then page 1.
    Q_INVOKABLE void resetFilters();
    /// A chip's delete mark: that filter goes and page 1 loads.
    Q_INVOKABLE void removeRefGroupChip();
    Q_INVOKABLE void removeDatesChip();
    Q_INVOKABLE void removeScopeChip();
    /// Submitting the search field (or leaving it): an empty field drops the member filter; a text looks the
    /// member up (one: chosen; none: "User not found"; more: `pickMemberRequested`).
    Q_INVOKABLE void applyUserSearch();
    /// The field's cross: empties it, drops the member filter and loads page 1.
    Q_INVOKABLE void clearUserSearch();
    /// Filters by member `id` (the pick sheet's choice), writes the user name into the field, loads page 1.
    Q_INVOKABLE void chooseMember(int id, const QString &username);
    /// Opens the entry of card `row` with the page's linked rows as neighbours.
    Q_INVOKABLE void openEntry(int row);
    /// Opens a member's public profile (ids of 1 or more).
    Q_INVOKABLE void openMember(int userId);

    /// The first day a ledger may hold: 23 February 2019.
    Q_INVOKABLE static QDate firstLedgerDate() { return {2019, 2, 23}; }
    /// "yyyy-MM-dd", zero-padded.
    Q_INVOKABLE static QString ymd(QDate date);
    /// The first ten characters as an ISO day; invalid when shorter or unreadable.
    Q_INVOKABLE static QDate parseYmd(const QString &text);
    /// The range the picker opens with for the pending days: {start, end}, both inside the first ledger day
    /// … `today` and in order; empty when neither day reads.
    Q_INVOKABLE static QVariantMap draftDateRange(const QString &from, const QString &to, QDate today);
    /// "from — to" of the pending days, else "All dates".
    Q_INVOKABLE static QString datesFieldText(const QString &from, const QString &to);
    /// Two cards a line from 720 px.
    Q_INVOKABLE static bool isWide(qreal width) { return width >= 720; }
    /// Lines the cards take: one per row, or (n + 1) / 2 when wide.
    Q_INVOKABLE static int lineCount(int rows, bool wide) { return wide ? (rows + 1) / 2 : rows; }

Q_SIGNALS:
    void fixedUserIdChanged();
    void embeddedChanged();
    void filtersChanged();
    void searchTextChanged();
    void pagingChanged();
    void stateChanged();
    /// The search found several members: the pick sheet lists them ({id, username, avatarUrl}).
    void pickMemberRequested(const QVariantList &members);

private:
    /// A page of the ledger as the site gave it; none when it never answered.
    using Answer = std::optional<QVariantMap>;

    QCoro::Task<Answer> fetch(PagedList::Request request);
    QCoro::Task<> search(QString text);
    PagedList::Outcome applyAnswer(const Answer &answer, PagedList::Request request);
    /// No rows, page 1 of 1: what a failure leaves.
    void clearPage();

    MycredTicketHistoryEntriesModel _entries;
    QPointer<UiKit> _kit;
    QPointer<AppNavigation> _navigation;
    PagedList _pages;
    QVariantList _refGroupOptions;
    int _fixedUserId = 0;
    bool _embedded = false;
    bool _started = false;
    QString _refGroup = QStringLiteral("all");
    QString _dateFrom;
    QString _dateTo;
    QString _userScope = QStringLiteral("all");
    int _userIdFilter = 0;
    QString _chosenUsername;
    QString _searchText;
    int _currentPage = 1;
    int _totalPages = 1;
    int _total = 0;
    bool _hasLoaded = false;
    /// Raised by every member search: only the latest one's answer is read.
    quint64 _searchSerial = 0;
};
