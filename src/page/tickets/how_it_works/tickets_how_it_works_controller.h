#pragma once

#include "shell/routing/app_navigation.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// What the how-it-works page does: its two amount links open the ticket manager, and its progress line
/// opens the signed-in member's own profile. The page keeps no state; this reads the member when asked.
class TicketsHowItWorksController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TicketsHowItWorksController(QObject *parent = nullptr);

    /// The navigation to open pages with; by default the engine's.
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }

    /// Pushes the signed-in member's profile on its About tab with the member as the record shown while it
    /// loads. A blank user name (signed out) opens nothing and answers false.
    Q_INVOKABLE bool openOwnProfile();
    /// Pushes the ticket manager on tab `tab` (0 Buy, 1 Ads-free); a negative tab opens nothing.
    Q_INVOKABLE void openManagerTab(int tab);
    /// The widest the rank unlock column may be in a window `windowWidth` wide.
    Q_INVOKABLE static double unlockColumnWidth(double windowWidth);

private:
    AppNavigation *navigation() const;

    QPointer<AppNavigation> _navigation;
};
