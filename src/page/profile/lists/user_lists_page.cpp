/*
 * Loads a member's lists, holds the panel's loading, error and deletion state, and carries out the
 * actions on a card. Setting the member or the ownership flag starts a reload once QML has
 * completed the object; the answer goes through applyAnswer into the rows model, and body() turns
 * the resulting state into what the panel shows. Deletion is a coroutine that waits for a dialog
 * and then for the site, so it checks after both waits that the object still exists.
 */
#include "page/profile/lists/user_lists_page.h"

#include "api/listas_api.h"
#include "core/app_state.h"
#include "core/rank_feature_access.h"
#include "generated/s.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"
#include "utils/user_list_labels.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// Turns an exception into a failed result, so the caller's continuation still runs and can end the
// loading state. The viewer's own lists are asked for without the user id.
QCoro::Task<ListsLoadResult> siteLists(bool own, int userId, std::chrono::milliseconds timeout)
{
    try {
        if (own) {
            ListsLoadResult answer = co_await ListasApi::getLists(0, timeout);
            co_return answer;
        }
        ListsLoadResult answer = co_await ListasApi::getListsForProfile(userId, timeout);
        co_return answer;
    } catch (...) {
        ListsLoadResult failed;
        failed.errorMessage = S::current()->errorApiGeneric();
        co_return failed;
    }
}

} // namespace

UserListsPanelState::UserListsPanelState(QObject *parent)
    : QObject(parent)
{
}

// Loads in flight find the state gone: QCoro::connect drops their continuation.
UserListsPanelState::~UserListsPanelState() = default;

// Loading waits until here so that the properties set in QML lead to one request instead of one
// per setter.
void UserListsPanelState::componentComplete()
{
    _completed = true;
    reload();
}

void UserListsPanelState::setUserId(int userId)
{
    if (_userId == userId)
        return;
    _userId = userId;
    Q_EMIT settingsChanged();
    if (_completed)
        reload();
}

void UserListsPanelState::setIsOwnProfile(bool own)
{
    if (_own == own)
        return;
    _own = own;
    Q_EMIT settingsChanged();
    if (_completed)
        reload();
}

void UserListsPanelState::setOwnerName(const QString &name)
{
    if (_ownerName == name)
        return;
    _ownerName = name;
    Q_EMIT settingsChanged();
}

// The order of the tests matters: a reload keeps the old rows in the model, yet the spinner wins
// while it runs.
UserListsPanelState::Body UserListsPanelState::body() const
{
    if (_loading)
        return Body::Spinner;
    if (_errorMessage)
        return Body::Failure;
    return _rows.rowCount() == 0 ? Body::Empty : Body::Rows;
}

QString UserListsPanelState::headingText() const
{
    return S::current()->profileActivitySectionCount(S::current()->profileListsPublicHeading(), _rows.rowCount());
}

bool UserListsPanelState::showAddButton() const
{
    return _own && AppState::hasMemberSession() && !_loading && !_errorMessage;
}

bool UserListsPanelState::showCreateHint() const
{
    return _own && body() == Body::Rows && _rows.customCount() == 0;
}

QString UserListsPanelState::emptySubtitle() const
{
    return _own ? S::current()->userListsEmptySubtitle() : QString();
}

void UserListsPanelState::reload()
{
    // The lambda keeps its own copy of the serial. If reload 2 starts while 1 is running, the
    // answer of 1 finds 1 != 2 and is ignored, and loading stays on until 2 answers.
    const quint64 serial = ++_reloadSerial;
    _loading = true;
    _errorMessage.reset();
    _errorCode.reset();
    Q_EMIT stateChanged();
    QCoro::connect(siteLists(_own, _userId, _timeout), this, [this, serial](const ListsLoadResult &answer) {
        if (serial == _reloadSerial)
            applyAnswer(answer);
    });
}

void UserListsPanelState::applyAnswer(const ListsLoadResult &answer)
{
    _loading = false;
    // reload() has already cleared the error, so leaving the rows alone and ending the loading
    // state is enough to bring the old cards back.
    if (!answer.ok() && _listsShown) {
        // The lists on screen stay; the failure goes to a snack bar.
        Q_EMIT stateChanged();
        showSnack(answer.errorMessage.value_or(S::current()->errorApiGeneric()), -1);
        return;
    }
    _listsShown = answer.ok();
    _errorMessage = answer.errorMessage;
    _errorCode = answer.code;
    // A blank message would give an empty failure view, so the general text replaces it. A missing
    // message stays missing, because its presence is what body() reads as failure.
    if (_errorMessage && _errorMessage->trimmed().isEmpty())
        _errorMessage = S::current()->errorApiGeneric();
    _rows.setLists(userListsInDisplayOrder(answer.lists), _own);
    Q_EMIT stateChanged();
}

void UserListsPanelState::openList(int row)
{
    const UserList *list = _rows.listAt(row);
    AppNavigation *nav = navigation();
    if (!list || !nav)
        return;
    // An owner id of 0 stands for the viewer's own lists.
    nav->openLibraryList(list->listKey, localizedUserListName(*list), _own ? 0 : _userId, _ownerName);
}

bool UserListsPanelState::mayCreate()
{
    if (reelmondeCurrentUserMeetsRankFeature(ReelmondeRankFeature::CreateLists))
        return true;
    showSnack(reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature::CreateLists), -1);
    return false;
}

void UserListsPanelState::deleteList(int row)
{
    const UserList *list = _rows.listAt(row);
    if (!list || list->isSystem || !_own || _deleting)
        return;
    // The list is handed over by value, as the row and the pointer may be outdated by the time the
    // dialog is answered.
    deleteAfterConfirmation(*list);
}

QVariant UserListsPanelState::listAt(int row) const
{
    const UserList *list = _rows.listAt(row);
    // A null pointer value reaches QML as null, whereas an invalid QVariant would arrive as
    // undefined.
    return list ? QVariant::fromValue(*list) : QVariant::fromValue(nullptr);
}

QCoro::Task<> UserListsPanelState::deleteAfterConfirmation(UserList list)
{
    QPointer<UserListsPanelState> self(this);
    UiKit *ui = kit();
    if (!ui)
        co_return;
    const S &s = *S::current();
    DialogRequest *question
        = ui->showConfirmDialogGlobal(s.userListsDeleteConfirm(), s.userListsDeleteTitle(), s.buttonDelete(), true);
    const QVariant confirmed = co_await question->result();
    // Anything but a plain true counts as a refusal. The deletion flag is tested again because
    // another deletion may have begun while this dialog was open.
    if (!self || confirmed != QVariant(true) || _deleting)
        co_return;
    _deleting = true;
    Q_EMIT stateChanged();
    QCoro::Task<bool> request = ListasApi::deleteList(list.id, _timeout);
    const bool deleted = co_await std::move(request);
    // The object may have been destroyed during the request, so no member may be touched before
    // this test.
    if (!self)
        co_return;
    _deleting = false;
    Q_EMIT stateChanged();
    if (!deleted) {
        showSnack(S::current()->userListsSaveError(), -1);
        co_return;
    }
    // Removal goes by id, since a reload during the wait may have moved the row. The reload that
    // follows fetches the site's current state.
    _rows.removeList(list.id);
    showSnack(S::current()->userListsDeleted(), 1);
    reload();
}

void UserListsPanelState::showSnack(const QString &message, int type)
{
    if (UiKit *ui = kit())
        ui->showCustomSnackBar(message, type);
}

// A kit that was set explicitly wins. The result is null when there is neither such a kit nor a
// QML engine, so callers test it.
UiKit *UserListsPanelState::kit() const
{
    if (_kit)
        return _kit;
    QQmlEngine *engine = qmlEngine(this);
    return engine ? UiKit::of(engine) : nullptr;
}

AppNavigation *UserListsPanelState::navigation() const
{
    if (_navigation)
        return _navigation;
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::fromEngine(engine) : nullptr;
    return services ? services->navigation() : nullptr;
}
