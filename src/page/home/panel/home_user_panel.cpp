/*
 * Holds a copy of the signed-in member for display, opens the member's pages and runs the logout.
 * The copy is read again when AppState reports a change and after the awaited pages close. The
 * services are filled in once QML has completed the object, and the page openers do nothing while
 * there is no navigation. Work that waits for a page or an answer runs in coroutines that may
 * outlive the panel, so they reach it again through guarded pointers.
 */
#include "page/home/panel/home_user_panel.h"

#include "core/app_state.h"
#include "generated/s.h"
#include "page/home/home_shell.h"
#include "shell/app_session.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_routes.h"
#include "shell/shell_services.h"
#include "widget/kit/ui_kit.h"

#include <QLoggingCategory>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHomePanel, "reelmonde.home.panel")

HomeUserPanel::HomeUserPanel(QObject *parent)
    : QObject(parent)
    , _member(AppState::instance().currentUser())
{
    // The copy taken in the initialiser list would go stale at the next sign-in or profile change
    // without this.
    connect(&AppState::instance(), &AppState::currentUserChanged, this, &HomeUserPanel::refreshUserChrome);
}

void HomeUserPanel::componentComplete()
{
    if (QQmlEngine *engine = qmlEngine(this)) {
        ShellServices *shell = ShellServices::fromEngine(engine);
        // Fills only the pointers that are still empty, so a service set beforehand stays in
        // place.
        if (!_router)
            _router = shell->router();
        if (!_navigation)
            _navigation = shell->navigation();
        if (!_session)
            _session = shell->session();
        if (!_kit)
            _kit = UiKit::of(engine);
    }
}

QString HomeUserPanel::headerName() const
{
    // Tests the untrimmed name: a display name of two spaces is returned as it stands here, while
    // cardName falls back to the user name.
    return _member.displayName.isEmpty() ? _member.username : _member.displayName;
}

QString HomeUserPanel::cardName() const
{
    const QString display = _member.displayName.trimmed();
    return display.isEmpty() ? _member.username : display;
}

QString HomeUserPanel::appVersion() const
{
    return AppState::instance().appVersion();
}

qreal HomeUserPanel::panelWidth(qreal windowWidth)
{
    // The limit itself still counts as narrow: a width of 800 gives 680, a width of 1000 gives
    // 400.
    return windowWidth * (windowWidth > HomeShell::desktopAbove ? 0.4 : 0.85);
}

void HomeUserPanel::refreshUserChrome()
{
    // The copy must be replaced before the signal, because bindings read the getters again as soon
    // as it is emitted.
    _member = AppState::instance().currentUser();
    Q_EMIT memberChanged();
}

QCoro::Task<> HomeUserPanel::openAndRefresh(QCoro::Task<QVariant> page)
{
    // The panel can be destroyed while the page is open, so after the wait it is touched only
    // through this pointer. Callers drop the returned task; a QCoro task keeps running regardless.
    QPointer<HomeUserPanel> self(this);
    co_await std::move(page);
    if (self)
        self->refreshUserChrome();
}

void HomeUserPanel::openGeneralSettings()
{
    if (_navigation)
        openAndRefresh(_navigation->pushGeneralSettings());
}

void HomeUserPanel::openAccountSettings()
{
    if (_navigation)
        openAndRefresh(_navigation->pushAccountProfile(false));
}

void HomeUserPanel::openMediaSettings()
{
    if (_navigation)
        openAndRefresh(_navigation->pushMediaSettingsPage());
}

void HomeUserPanel::openImportData()
{
    if (_navigation)
        openAndRefresh(_navigation->pushImportData());
}

void HomeUserPanel::openFaq()
{
    // Not awaited, so closing this page does not read the member again.
    if (_navigation)
        _navigation->openFaqPage();
}

void HomeUserPanel::openContact()
{
    if (_navigation)
        _navigation->openContactPage();
}

QCoro::Task<> HomeUserPanel::pushProfile(QString username)
{
    if (!_navigation)
        co_return;
    QPointer<HomeUserPanel> self(this);
    PublicProfileRouteExtra extra;
    // Passes the member as AppState has it now, not the panel's copy.
    extra.user = QVariant::fromValue(AppState::instance().currentUser());
    QCoro::Task<QVariant> page = _navigation->pushPublicProfile(std::move(username), extra);
    co_await std::move(page);
    if (self)
        self->refreshUserChrome();
}

void HomeUserPanel::openProfileFromHeader()
{
    navigateToMyProfile();
}

void HomeUserPanel::navigateToMyProfile()
{
    // The profile opener trims the name and opens nothing for a blank one.
    pushProfile(AppState::instance().currentUser().username);
}

void HomeUserPanel::logout()
{
    logoutAfterQuestion();
}

QCoro::Task<> HomeUserPanel::logoutAfterQuestion()
{
    if (!_kit)
        co_return;
    QPointer<HomeUserPanel> self(this);
    // Taken now: the way to the sign-in page does not depend on the home page still being there.
    QPointer<AppRouter> router(_router);
    QPointer<AppSession> session(_session);
    QPointer<UiKit> kit(_kit);
    const S &s = *S::current();
    DialogRequest *question = _kit->showConfirmDialogGlobal(s.dialogCloseSessionContent(), s.userSectionSessionClose());
    QCoro::Task<QVariant> answer = question->result();
    const QVariant confirmed = co_await std::move(answer);
    // Anything but a plain true counts as a no, an empty QVariant included.
    if (confirmed != QVariant(true)) {
        if (self)
            Q_EMIT self->logoutCancelled();
        co_return;
    }
    const int loader = kit ? kit->showReelmondeBlockingLoader(QString(), QColor::fromRgbF(0, 0, 0, 0.26f)) : -1;
    if (session) {
        try {
            QCoro::Task<> signingOut = session->signOut();
            // An exception here is logged and swallowed, so the steps below still run and the
            // member reaches the sign-in page even when the sign-out failed.
            co_await std::move(signingOut);
        } catch (const std::exception &error) {
            qCWarning(lcHomePanel) << "The sign-out did not complete:" << error.what();
        }
    }
    if (self && kit)
        kit->hideReelmondeBlockingLoader(loader);
    if (router)
        router->go(AppRoutes::login);
}
