/*
 * Carries out the page's taps by finding the navigation and handing it a profile or a ticket
 * manager tab. Both actions resolve the navigation anew at each call and do nothing when there is
 * none.
 */
#include "tickets_how_it_works_controller.h"

#include "core/app_state.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/public_profile_route_extra.h"
#include "shell/shell_services.h"
#include "tickets_how_it_works_tables.h"

#include <QQmlEngine>

TicketsHowItWorksController::TicketsHowItWorksController(QObject *parent)
    : QObject(parent)
{
}

AppNavigation *TicketsHowItWorksController::navigation() const
{
    // A navigation set by hand wins while it lives. The QPointer turns null once that object is
    // destroyed, and the lookup through the engine takes over.
    if (_navigation)
        return _navigation;
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::fromEngine(engine) : nullptr;
    return services ? services->navigation() : nullptr;
}

bool TicketsHowItWorksController::openOwnProfile()
{
    // Read at the tap: the member may have signed in or out since the page was built.
    const AppState *state = AppState::current();
    const ReelmondeUser member = state ? state->currentUser() : ReelmondeUser();
    const QString username = member.username.trimmed();
    AppNavigation *nav = navigation();
    // Tested before the route data is built, so a false answer means nothing was pushed.
    if (username.isEmpty() || !nav)
        return false;
    PublicProfileRouteExtra extra;
    extra.user = QVariant::fromValue(member);
    extra.initialTab = 0;
    nav->pushPublicProfile(username, extra);
    return true;
}

void TicketsHowItWorksController::openManagerTab(int tab)
{
    if (AppNavigation *nav = navigation(); nav && tab >= 0)
        nav->openTicketManager(tab);
}

double TicketsHowItWorksController::unlockColumnWidth(double windowWidth)
{
    return rankUnlockColumnWidth(windowWidth);
}
