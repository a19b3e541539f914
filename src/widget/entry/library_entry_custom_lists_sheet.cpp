/*
 * Shows the member's custom lists with a tick for the entry, flips that tick on the site and keeps
 * the local copy in step. A load or a toggle starts both a request and a timer, and whichever
 * finishes first invalidates the other through a serial number. Loads share one serial in the
 * panel, so a newer load replaces an older one, while a toggle has its own and can run beside
 * toggles of other lists. Managing lists suspends the sheet, awaits the profile page and then
 * loads again. The function at the end wires up the panel and starts the first load.
 */
#include "widget/entry/library_entry_custom_lists_sheet.h"

#include "api/listas_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"
#include "utils/user_list_labels.h"
#include "widget/entry/library_entry_sheet_content.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"
#include "widget/tile/library_entry_list_badges.h"

#include <QQmlEngine>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

LibraryEntryCustomListsPanel::LibraryEntryCustomListsPanel(int entryId, std::function<void()> onChange, UiKit *kit,
                                                           QObject *parent)
    : LibraryEntrySheetPanel(entryId, std::move(onChange), kit, parent)
{
}

QVariantList LibraryEntryCustomListsPanel::rows() const
{
    QVariantList rows;
    for (const UserList &list : _lists) {
        rows.append(QVariantMap {{u"id"_s, list.id},
                                 {u"listKey"_s, list.listKey},
                                 {u"title"_s, localizedUserListName(list)},
                                 {u"description"_s, list.description.value_or(QString()).trimmed()},
                                 {u"checked"_s, list.containsEntry.value_or(false)},
                                 {u"busy"_s, _busyKeys.contains(list.listKey)},
                                 {u"entryCount"_s, list.entryCount}});
    }
    return rows;
}

void LibraryEntryCustomListsPanel::reload()
{
    loadLists();
}

// Calls `done` after a failed load as well as a successful one, once the new state has been
// announced; after the sheet has closed it is not called.
void LibraryEntryCustomListsPanel::loadLists(std::function<void()> done)
{
    _loading = true;
    _error.reset();
    Q_EMIT changed();
    // _serial hands out the numbers and _loadSerial names the load still awaited, 0 for none. If
    // load 1 is running when load 2 starts, _loadSerial becomes 2 and the late answer of load 1 is
    // dropped.
    const quint64 serial = ++_serial;
    _loadSerial = serial;
    auto apply = [this, done](const ListsLoadResult &result) {
        if (!shown())
            return;
        _loading = false;
        if (result.ok()) {
            _error.reset();
            _lists.clear();
            for (const UserList &list : result.lists) {
                // System lists are left out here, so neither rows() nor toggle() can meet one.
                if (!list.isSystem)
                    _lists.append(list);
            }
        } else {
            _error = userFacingErrorDetail(result.errorMessage.value_or(QString()), S::current()->errorApiNetwork());
            _lists.clear();
        }
        Q_EMIT changed();
        if (done)
            done();
    };
    // The timer is not stopped when the answer comes first; it fires later, finds another serial
    // and does nothing.
    QTimer::singleShot(_timeout, this, [this, serial, apply] {
        if (_loadSerial != serial)
            return;
        // Cleared before the failure is applied, so that an answer arriving after the timeout no
        // longer matches and cannot overwrite the error.
        _loadSerial = 0;
        ListsLoadResult failed;
        failed.errorMessage = userFacingNetworkError();
        apply(failed);
    });
    QCoro::connect(ListasApi::getLists(_entryId), this, [this, serial, apply](const ListsLoadResult &result) {
        if (_loadSerial != serial)
            return;
        _loadSerial = 0;
        apply(result);
    });
}

void LibraryEntryCustomListsPanel::toggle(int listId)
{
    const auto found
        = std::find_if(_lists.cbegin(), _lists.cend(), [listId](const UserList &list) { return list.id == listId; });
    if (found == _lists.cend() || !shown() || _busyKeys.contains(found->listKey))
        return;
    // Key and name are copied because `found` points into _lists, which a load may replace before
    // the answer comes.
    const QString listKey = found->listKey;
    const QString listName = localizedUserListName(*found);
    _busyKeys.insert(listKey);
    Q_EMIT changed();
    const quint64 serial = ++_serial;
    // The timer and the answer of this one toggle share this number. The first of them sets it to
    // 0, so finishToggle runs at most once per toggle. A member field would not do, since a second
    // list's toggle would overwrite it.
    auto latest = std::make_shared<quint64>(serial);
    QTimer::singleShot(_timeout, this, [this, latest, serial, listId, listKey, listName] {
        if (*latest != serial)
            return;
        *latest = 0;
        finishToggle(listId, listKey, listName, ToggleResult {false, false, userFacingNetworkError()});
    });
    QCoro::connect(ListasApi::toggleEntry(_entryId, listKey), this,
                   [this, latest, serial, listId, listKey, listName](const ToggleResult &result) {
                       if (*latest != serial)
                           return;
                       *latest = 0;
                       finishToggle(listId, listKey, listName, result);
                   });
}

void LibraryEntryCustomListsPanel::finishToggle(int listId, const QString &listKey, const QString &listName,
                                                const ToggleResult &result)
{
    if (!shown())
        return;
    // The key is released before either outcome is handled, so the row can be tapped again after a
    // failure.
    _busyKeys.remove(listKey);
    if (!result.ok) {
        Q_EMIT changed();
        const QString text = result.errorMessage.value_or(QString());
        showLibraryEntryListToggleSnackBar(_kit, false, listName, false, text);
        // The flip may have reached the site without its answer reaching us: the ticks are read again.
        if (messageLooksLikeNetworkFailure(text))
            loadLists();
        return;
    }
    // The list is looked up again by id, since a load may have replaced _lists while the toggle
    // ran. If it is no longer there, no row changes, but the snack bar and the change action still
    // follow.
    for (UserList &list : _lists) {
        if (list.id != listId)
            continue;
        const bool heldBefore = list.containsEntry.value_or(false);
        // The tick follows the site's answer and not the assumed opposite of the old one. The
        // earlier membership is read before the replacement because the new count is worked out
        // from both states.
        list = list.copyWith(result.added, UserList::countAfterToggle(list.entryCount, heldBefore, result.added));
        break;
    }
    Q_EMIT changed();
    showLibraryEntryListToggleSnackBar(_kit, result.added, listName, true);
    if (_onChange)
        _onChange();
}

void LibraryEntryCustomListsPanel::openManageLists()
{
    if (!shown() || !_openProfile)
        return;
    QCoro::connect(manageLists(), this, [] {});
}

QCoro::Task<> LibraryEntryCustomListsPanel::manageLists()
{
    // The panel and the sheet may both be destroyed while the profile is open, so guarded pointers
    // are kept in the coroutine and tested after the wait.
    QPointer<LibraryEntryCustomListsPanel> self(this);
    QPointer<SheetRequest> sheet = _sheet;
    // The profile is a page: the sheet steps aside while it is shown.
    if (sheet)
        sheet->setSuspended(true);
    QCoro::Task<> profile = _openProfile(listsTab);
    co_await std::move(profile);
    // The sheet comes back before the panel is checked, so it does not stay suspended when the
    // panel has gone.
    if (sheet)
        sheet->setSuspended(false);
    if (!self || !self->shown())
        co_return;
    // Lists made or changed there show, and the opener hears of it even when nothing changed.
    self->loadLists([self] {
        if (self && self->_onChange)
            self->_onChange();
    });
}

namespace {

// The guarded pointer is taken by value, so the coroutine holds its own copy. It completes when
// the pushed profile page closes, which is what manageLists waits for; without navigation or app
// state it completes at once.
QCoro::Task<> openOwnProfile(QPointer<AppNavigation> navigation, int tab)
{
    const AppState *state = AppState::current();
    if (!navigation || !state)
        co_return;
    PublicProfileRouteExtra extra;
    extra.user = QVariant::fromValue(state->currentUser());
    extra.initialTab = tab;
    const QString username = state->currentUser().username.trimmed();
    QCoro::Task<QVariant> closed = navigation->pushPublicProfile(username, extra);
    co_await std::move(closed);
}

} // namespace

SheetRequest *showLibraryEntryCustomListsSheet(QQuickItem *context, int entryId, std::function<void()> onChange)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (entryId < 1 || !AppState::hasMemberSession() || !engine)
        return nullptr;
    auto *panel = new LibraryEntryCustomListsPanel(entryId, std::move(onChange), UiKit::of(engine));
    QPointer<AppNavigation> navigation;
    if (ShellServices *services = ShellServices::fromEngine(engine))
        navigation = services->navigation();
    panel->setProfileOpener([navigation](int tab) { return openOwnProfile(navigation, tab); });
    SheetRequest *request = openLibraryEntrySheet(
        engine, u"LibraryEntryCustomListsSheetContent"_s, S::current()->entryListAddToListTitle(),
        {{u"intrinsicHeight"_s, true}, {u"maxIntrinsicFraction"_s, 0.72}, {u"style"_s, SheetRequest::Compact}}, panel);
    if (!request)
        return nullptr;
    // The sheet is handed over before anything is loaded, because manageLists needs it in order to
    // suspend it.
    panel->setSheet(request);
    panel->reload();
    return request;
}
