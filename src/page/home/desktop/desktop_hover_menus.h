#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

/// The three hover menus of the wide layout's app bar: which one is open and the one pending close.
/// A menu opens when the pointer rests on its trigger and closes a short delay after the pointer has
/// left both the trigger and the menu, so the pointer can travel from a trigger into its menu; moving to
/// another trigger closes the first menu at once.
class DesktopHoverMenus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home shell")
    /// The open menu; None when all are closed.
    Q_PROPERTY(Menu openMenu READ openMenu NOTIFY openMenuChanged FINAL)

public:
    enum class Menu { None, Library, Social, Tickets };
    Q_ENUM(Menu)

    static constexpr std::chrono::milliseconds defaultCloseDelay {220};

    explicit DesktopHoverMenus(QObject *parent = nullptr);

    Menu openMenu() const { return _openMenu; }
    /// True while a close is pending.
    bool closePending() const { return _closeTimer.isActive(); }
    /// How long the menus stay open after the pointer left them (220 ms); tests shorten it.
    void setCloseDelay(std::chrono::milliseconds delay) { _closeTimer.setInterval(delay); }
    std::chrono::milliseconds closeDelay() const { return _closeTimer.intervalAsDuration(); }

    /// The pointer entered `trigger`, the trigger of `menu`: cancels a pending close, closes the other menus,
    /// opens it.
    Q_INVOKABLE void openHoverMenu(DesktopHoverMenus::Menu menu, QObject *trigger);
    /// The pointer entered `guard`, an entry or a divider of the open menu: cancels a pending close.
    Q_INVOKABLE void cancelClose(QObject *guard);
    /// The pointer left `guard` (a trigger, an entry or a divider): closes every menu after the delay, unless
    /// cancelled. One move of the pointer can cross from one guard into the next, and the view reports the
    /// entry first: the leave of a guard other than the one entered last changes nothing.
    Q_INVOKABLE void scheduleClose(QObject *guard);
    /// Cancels a pending close and closes every menu.
    Q_INVOKABLE void closeAll();
    /// The view closed `menu` itself (a press outside, Escape).
    Q_INVOKABLE void menuClosed(DesktopHoverMenus::Menu menu);

Q_SIGNALS:
    void openMenuChanged();

private:
    void setOpenMenu(Menu menu);

    Menu _openMenu = Menu::None;
    QTimer _closeTimer;
    /// The trigger, entry or divider the pointer entered last, while it is in it.
    QPointer<QObject> _pointerIn;
};
