/*
 * Drives the sheet that lists, logs and deletes a member's watches of an entry.
 * showLibraryEntryWatchedSheet() creates the panel, hands it to the sheet and starts the first
 * load; the QML content then calls the invokable methods and rereads the properties on changed().
 * Requests carry a serial number that both the answer and the time-out compare, so that whichever
 * comes first is applied and the other is ignored. Saved additions and deletions meet in
 * savedChange(), which loads page 1 again before it runs the opener's action.
 */
#include "widget/entry/library_entry_watched_sheet.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/listas_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "generated/s.h"
#include "widget/entry/library_entry_sheet_content.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds the year-month-day text handed to formatDate(), with month and day padded to two digits:
// 7 March 2024 gives 2024-03-07.
QString dayText(const QDate &day)
{
    return QString::number(day.year()) + u'-' + QString::number(day.month()).rightJustified(2, u'0') + u'-'
        + QString::number(day.day()).rightJustified(2, u'0');
}

} // namespace

LibraryEntryWatchedPanel::LibraryEntryWatchedPanel(int entryId, std::function<void()> onChange, UiKit *kit,
                                                   QObject *parent)
    : LibraryEntrySheetPanel(entryId, std::move(onChange), kit, parent)
{
}

QVariantList LibraryEntryWatchedPanel::rows() const
{
    QVariantList rows;
    for (const EntryWatch &watch : _entries)
        rows.append(QVariantMap {{u"id"_s, watch.id}, {u"label"_s, watchLabel(watch)}});
    return rows;
}

QString LibraryEntryWatchedPanel::watchLabel(const EntryWatch &watch)
{
    if (!watch.watchedAt.isValid())
        return S::current()->entryWatchedNoDate();
    return formatDate(dayText(watch.watchedAt.date()));
}

QString LibraryEntryWatchedPanel::dateButtonLabel() const
{
    return _selectedDate ? formatDate(dayText(*_selectedDate)) : QString();
}

QDate LibraryEntryWatchedPanel::pickerInitialDate() const
{
    const QDate last = today();
    // The chosen day can lie after today when the clock was set back; the picker then opens on
    // today, inside its range.
    return _selectedDate && *_selectedDate <= last ? *_selectedDate : last;
}

bool LibraryEntryWatchedPanel::sameWatchDay(const QDateTime &watchedAt, const QDate &day)
{
    return watchedAt.isValid() && watchedAt.date() == day;
}

bool LibraryEntryWatchedPanel::hasNoDateWatch() const
{
    return std::any_of(_entries.cbegin(), _entries.cend(),
                       [](const EntryWatch &watch) { return !watch.watchedAt.isValid(); });
}

bool LibraryEntryWatchedPanel::hasWatchOnDate(const QDate &day) const
{
    return std::any_of(_entries.cbegin(), _entries.cend(),
                       [&day](const EntryWatch &watch) { return sameWatchDay(watch.watchedAt, day); });
}

void LibraryEntryWatchedPanel::snack(const QString &message, int type)
{
    if (_kit)
        _kit->showCustomSnackBar(message, type, _context);
}

// latest points to a member of the panel; the timer has the panel as its context, so it cannot
// fire once that member is gone. Setting it to 0 makes a late answer fail its comparison, as
// serials start at 1.
void LibraryEntryWatchedPanel::armTimeout(quint64 serial, quint64 *latest, std::function<void()> onTimeout)
{
    QPointer<LibraryEntryWatchedPanel> self(this);
    QTimer::singleShot(_timeout, this, [self, serial, latest, onTimeout] {
        if (!self || *latest != serial || !self->shown())
            return;
        *latest = 0;
        onTimeout();
    });
}

void LibraryEntryWatchedPanel::reload()
{
    loadPage(true);
}

void LibraryEntryWatchedPanel::loadNextPage()
{
    loadPage(false);
}

void LibraryEntryWatchedPanel::loadPage(bool reset, std::function<void()> done)
{
    if (reset) {
        // Page 1 is already on its way and rows are on screen, so no second request starts. done
        // still runs, so that savedChange() reaches the opener's action.
        if (_loading && !_entries.isEmpty()) {
            if (done)
                done();
            return;
        }
        _loading = true;
        _loadingMore = false;
        _error.reset();
        // A further page of the old list must not be appended to the new first page.
        ++_generation;
    } else {
        if (_loadingMore || _loading || _page >= _totalPages)
            return;
        _loadingMore = true;
    }
    Q_EMIT changed();
    // _page moves on only when an answer succeeds, so after a failure on page 3 the next call asks
    // for page 3 again.
    const int asked = reset ? 1 : _page + 1;
    const quint64 serial = ++_serial;
    const quint64 generation = _generation;
    _pageSerial = serial;
    const auto apply = [this, reset, asked, generation, done](const EntryWatchPage &answer) {
        // An answer from before a reset leaves the loading flags alone, because they now belong to
        // the newer load.
        if (!shown() || generation != _generation)
            return;
        _loading = false;
        _loadingMore = false;
        if (!answer.errorMessage) {
            _error.reset();
            _page = answer.page >= 1 ? answer.page : asked;
            // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages. An empty log still
            // counts as one page, and a page size of 0 skips the division.
            _totalPages = answer.perPage <= 0 ? 1 : std::max(1, (answer.total + answer.perPage - 1) / answer.perPage);
            if (reset)
                _entries = answer.entries;
            else
                _entries.append(answer.entries);
        } else {
            const QString text = userFacingErrorDetail(*answer.errorMessage, S::current()->errorApiNetwork());
            // A failed page 1 fills errorText and keeps the old rows; a failed further page only
            // shows a snack bar.
            if (reset)
                _error = text;
            else
                snack(text, -1);
        }
        Q_EMIT changed();
        // Runs after a failed load too: the change that led to the reload was saved all the same.
        if (done)
            done();
    };
    // Only the newest page request's answer or time-out counts.
    armTimeout(serial, &_pageSerial, [apply] { apply(EntryWatchPage::failed(pageSize, userFacingNetworkError())); });
    QCoro::connect(ListasApi::getEntryWatchesPage(_entryId, asked, pageSize), this,
                   [this, serial, apply](const EntryWatchPage &answer) {
                       if (_pageSerial != serial)
                           return;
                       _pageSerial = 0;
                       apply(answer);
                   });
}

void LibraryEntryWatchedPanel::scrolled(qreal offset, qreal maxExtent)
{
    if (!shown() || _loading || _loadingMore || _page >= _totalPages)
        return;
    // With an extent of 900 the next page loads from offset 700. For content that does not fill
    // the sheet, with extent 0, the test 0 >= -200 holds as well.
    if (offset >= maxExtent - loadMoreDistance)
        loadNextPage();
}

void LibraryEntryWatchedPanel::toggleDontRememberDate()
{
    if (_busy)
        return;
    if (_selectedDate)
        _selectedDate.reset();
    else
        _selectedDate = today();
    Q_EMIT changed();
}

void LibraryEntryWatchedPanel::pickDate(const QDate &date)
{
    if (!canPickDate() || !date.isValid())
        return;
    // A day before 1900 becomes 1 January 1900, a future one today.
    _selectedDate = std::clamp(date, firstDate(), lastDate());
    Q_EMIT changed();
}

void LibraryEntryWatchedPanel::savedChange(const QString &message)
{
    snack(message, 1);
    QPointer<LibraryEntryWatchedPanel> self(this);
    loadPage(true, [self] {
        if (self && self->shown() && self->_onChange)
            self->_onChange();
    });
}

void LibraryEntryWatchedPanel::addWatch()
{
    if (_busy || !shown())
        return;
    S *s = S::current();
    // These checks see the loaded rows alone, so a duplicate on a later page still goes on to the
    // request.
    if (!_selectedDate && hasNoDateWatch()) {
        snack(s->entryWatchedDuplicateNoDate(), -1);
        return;
    }
    if (_selectedDate && hasWatchOnDate(*_selectedDate)) {
        snack(s->entryWatchedDuplicateDate(), -1);
        return;
    }
    _busy = true;
    Q_EMIT changed();
    const quint64 serial = ++_serial;
    _addSerial = serial;
    const auto finish = [this](const QVariantMap &result) {
        if (!shown())
            return;
        _busy = false;
        Q_EMIT changed();
        if (ApiResultView(result).ok()) {
            savedChange(S::current()->entryWatchedAdded());
            return;
        }
        snack(userFacingErrorDetail(ApiResultView(result).errorText(), S::current()->entryWatchedAddError()), -1);
    };
    // A time-out takes the same path as a refused request: finish() frees the controls and shows
    // the message.
    armTimeout(serial, &_addSerial, [this, finish] {
        finish(reelmondeApiRefuse(userFacingNetworkError()));
        // The watch may have been logged all the same: the rows tell.
        loadPage(true);
    });
    QCoro::connect(ListasApi::addEntryWatch(_entryId, _selectedDate), this,
                   [this, serial, finish](const QVariantMap &result) {
                       if (_addSerial != serial)
                           return;
                       _addSerial = 0;
                       finish(result);
                   });
}

void LibraryEntryWatchedPanel::deleteWatch(int watchId)
{
    if (!_kit || !shown())
        return;
    S *s = S::current();
    DialogRequest *question
        = _kit->showConfirmDialogGlobal(s->entryWatchedDeleteConfirm(), s->buttonDelete(), s->buttonDelete(), true);
    connect(question, &KitRequest::finished, this, [this, watchId](const QVariant &answer) {
        // The sheet may have closed while the question was open.
        if (!answer.toBool() || !shown())
            return;
        const quint64 serial = ++_serial;
        // Each deletion has its own shared serial instead of a member, so several can run side by
        // side without cancelling each other. The answer or the timer, whichever is first, sets it
        // to 0 and so stops the other.
        auto latest = std::make_shared<quint64>(serial);
        const auto finish = [this](bool deleted) {
            if (!shown())
                return;
            if (deleted)
                savedChange(S::current()->entryWatchedDeleted());
            else
                snack(S::current()->errorApiGeneric(), -1);
        };
        QTimer::singleShot(_timeout, this, [latest, serial, finish] {
            if (*latest != serial)
                return;
            *latest = 0;
            finish(false);
        });
        QCoro::connect(ListasApi::deleteEntryWatch(watchId), this, [latest, serial, finish](bool deleted) {
            if (*latest != serial)
                return;
            *latest = 0;
            finish(deleted);
        });
    });
}

SheetRequest *showLibraryEntryWatchedSheet(QQuickItem *context, int entryId, std::function<void()> onChange)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (entryId < 1 || !AppState::hasMemberSession() || !engine)
        return nullptr;
    UiKit *kit = UiKit::of(engine);
    // The panel has no parent until openLibraryEntrySheet() takes it. When that returns null the
    // panel is already deleted, so it must not be used on that path.
    auto *panel = new LibraryEntryWatchedPanel(entryId, std::move(onChange), kit);
    SheetRequest *request = openLibraryEntrySheet(
        engine, u"LibraryEntryWatchedSheetContent"_s, S::current()->entryWatchedSheetTitle(),
        {{u"intrinsicHeight"_s, true}, {u"maxIntrinsicFraction"_s, 0.72}, {u"style"_s, SheetRequest::Compact}}, panel);
    if (!request)
        return nullptr;
    panel->setSheet(request);
    panel->reload();
    return request;
}
