import QtQuick
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// The 8 px divider of a desktop hover menu, inside the hover guard like the entries.
Item {
    id: root

    required property DesktopHoverMenus menus

    implicitWidth: 260
    implicitHeight: 8

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.cardBorderColor
    }

    HoverHandler {
        onHoveredChanged: {
            if (!root.menus)
                return;
            if (hovered)
                root.menus.cancelClose(root);
            else
                root.menus.scheduleClose(root);
        }
    }
}
