import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// A hover menu of the wide layout: a non-modal popup 4 px under its trigger that opens and closes as
/// the menus say. A press outside or Escape closes it too, and the menus are told. No press on the menu
/// reaches the page under it.
Popup {
    id: root

    required property DesktopHoverMenus menus
    /// The menu this popup shows.
    required property int menu
    /// The entries (DesktopMenuEntry and DesktopMenuDivider items).
    default property alias entries: column.data

    /// Room kept between the menu and the window's edges.
    readonly property real windowMargin: 8

    // Under the trigger, aligned with its start edge (the right one in a right-to-left layout), and moved
    // back inside the window where that would cross its edge. Placed on each opening, since the triggers
    // move with the app bar's width and language.
    function placeUnderTrigger() {
        if (!parent)
            return;
        const aligned = mirrored ? parent.width - implicitWidth : 0;
        const left = parent.mapToItem(null, aligned, 0).x;
        const highest = parent.Window.width - implicitWidth - windowMargin;
        x = aligned + Math.max(windowMargin, Math.min(left, highest)) - left;
    }

    y: parent ? parent.height + 4 : 0
    modal: false
    dim: false
    focus: false
    padding: 0
    topPadding: 6
    bottomPadding: 6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onAboutToShow: placeUnderTrigger()
    onClosed: {
        if (menus)
            menus.menuClosed(menu);
    }

    Connections {
        function onOpenMenuChanged() {
            if (root.menus.openMenu === root.menu)
                root.open();
            else
                root.close();
        }

        target: root.menus
    }

    background: Rectangle {
        implicitWidth: 200
        radius: Theme.menuRadius
        color: Theme.surface
        border.width: 1
        border.color: Theme.secondary

        // A press on the menu's paddings or dividers ends at the menu too.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.leftMargin: -1
            anchors.rightMargin: -1
            anchors.bottomMargin: -3
            radius: parent.radius + 1
            color: Theme.menuShadowColor
            opacity: 0.5
        }
    }

    contentItem: Column {
        id: column
    }
}
