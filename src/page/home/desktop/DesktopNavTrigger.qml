import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// A trigger of the wide layout's app bar: icon, name and a drop-down arrow, in the accent colour while
/// its menu holds the selected section. Resting the pointer on it opens its menu; leaving it schedules
/// the menus' close; a click goes to the menu's main page.
Item {
    id: root

    required property DesktopHoverMenus menus
    /// The menu this trigger opens.
    required property int menu
    /// The menu's name.
    property string label
    /// Icon name and size.
    property string iconName
    property real iconSize: 20
    /// The menu holds the selected section.
    property bool selected: false
    readonly property color tint: selected ? Theme.secondary : Theme.onPrimary

    /// The trigger was clicked.
    signal tapped

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.withAlpha(Theme.onPrimary, tap.pressed ? 0.16 : hover.hovered ? 0.08 : 0)
    }

    RowLayout {
        id: row

        anchors.centerIn: parent
        spacing: 0

        AppIcon {
            name: root.iconName
            size: root.iconSize
            color: root.tint
        }
        AppLabel {
            objectName: "desktopNavTriggerLabel"
            Layout.leftMargin: 8
            text: root.label
            color: root.tint
            font.pixelSize: 15
            font.weight: root.selected ? Font.Bold : Font.DemiBold
            lineHeight: 1.1
        }
        AppIcon {
            Layout.leftMargin: 2
            name: "expand_more"
            size: 18
            color: root.tint
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: {
            if (!root.menus)
                return;
            if (hovered)
                root.menus.openHoverMenu(root.menu, root);
            else
                root.menus.scheduleClose(root);
        }
    }
    TapHandler {
        id: tap

        onTapped: root.tapped()
    }
}
