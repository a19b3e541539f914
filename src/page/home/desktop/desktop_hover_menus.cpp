#include "page/home/desktop/desktop_hover_menus.h"

DesktopHoverMenus::DesktopHoverMenus(QObject *parent)
    : QObject(parent)
{
    _closeTimer.setSingleShot(true);
    _closeTimer.setInterval(defaultCloseDelay);
    connect(&_closeTimer, &QTimer::timeout, this, [this] { setOpenMenu(Menu::None); });
}

void DesktopHoverMenus::openHoverMenu(Menu menu, QObject *trigger)
{
    cancelClose(trigger);
    setOpenMenu(menu);
}

void DesktopHoverMenus::scheduleClose(QObject *guard)
{
    // The pointer is already in another guard: this leave belongs to the same move.
    if (_pointerIn && guard != _pointerIn)
        return;
    _pointerIn = nullptr;
    // One pending close at a time: a later leave starts the delay afresh.
    _closeTimer.start();
}

void DesktopHoverMenus::cancelClose(QObject *guard)
{
    _pointerIn = guard;
    _closeTimer.stop();
}

void DesktopHoverMenus::closeAll()
{
    _closeTimer.stop();
    setOpenMenu(Menu::None);
}

void DesktopHoverMenus::menuClosed(Menu menu)
{
    if (menu == _openMenu)
        setOpenMenu(Menu::None);
}

void DesktopHoverMenus::setOpenMenu(Menu menu)
{
    if (menu == _openMenu)
        return;
    _openMenu = menu;
    Q_EMIT openMenuChanged();
}
