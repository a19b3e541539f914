import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets

/// The options button of a review: a 32-px button with a menu of "Edit" and "Delete", each only when the
/// viewer has that action.
Item {
    id: root

    /// The menu offers "Edit".
    property bool showEdit: false
    /// The menu offers "Delete".
    property bool showDelete: false

    /// "Edit" was chosen.
    signal editChosen
    /// "Delete" was chosen.
    signal deleteChosen

    implicitWidth: 32
    implicitHeight: 32

    Rectangle {
        anchors.centerIn: parent
        width: 36
        height: 36
        radius: 18
        color: menuTap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.5)
                               : menuHover.hovered || menuButton.activeFocus ? Theme.withAlpha(Theme.hoverColor, 0.2)
                                                                              : "transparent"
    }

    Item {
        id: menuButton

        objectName: "reviewOptionsButton"
        anchors.fill: parent
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: S.reviewsOptionsTooltip
        Keys.onSpacePressed: menu.popup(root, 0, root.height)
        Keys.onReturnPressed: menu.popup(root, 0, root.height)
        ToolTip.visible: menuHover.hovered && !menu.visible
        ToolTip.text: S.reviewsOptionsTooltip
        ToolTip.delay: 500

        AppIcon {
            anchors.centerIn: parent
            name: "more_vert"
            size: 20
            color: Theme.onSurfaceVariant
        }

        TapHandler {
            id: menuTap

            onTapped: menu.popup(root, 0, root.height)
        }

        HoverHandler {
            id: menuHover

            cursorShape: Qt.PointingHandCursor
        }
    }

    AppMenu {
        id: menu

        objectName: "reviewOptionsMenu"
        width: 180

        AppMenuItem {
            objectName: "reviewEditItem"
            visible: root.showEdit
            height: visible ? implicitHeight : 0
            iconName: "edit"
            text: S.messagesEdit
            onTriggered: root.editChosen()
        }

        AppMenuItem {
            objectName: "reviewDeleteItem"
            visible: root.showDelete
            height: visible ? implicitHeight : 0
            iconName: "delete"
            text: S.buttonDelete
            onTriggered: root.deleteChosen()
        }
    }
}
