import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The face of the list-header menus: a violet field whose magenta border thickens from 1 to 2 px
/// while the pointer is over it. Handles no taps itself.
Rectangle {
    id: root

    /// The face's content.
    default property alias content: holder.data
    /// Icon only (no text and no arrow).
    property bool iconOnly: false
    /// Shows the drop-down arrow (with text only).
    property bool showArrow: true
    /// Smaller paddings, text and icons.
    property bool compact: false
    /// The pointer is over the trigger.
    readonly property bool hovered: hover.hovered
    readonly property real horizontalPadding: iconOnly ? (compact ? 8 : 10) : (compact ? 10 : 12)
    readonly property real verticalPadding: iconOnly ? (compact ? 5 : 10) : (compact ? 4 : 10)

    implicitWidth: row.implicitWidth + 2 * horizontalPadding
    implicitHeight: row.implicitHeight + 2 * verticalPadding
    radius: Theme.radius
    color: Theme.inputFillColor
    border.color: Theme.secondary
    border.width: hovered ? 2 : 1

    Behavior on border.width {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: root.horizontalPadding
        anchors.rightMargin: root.horizontalPadding
        anchors.topMargin: root.verticalPadding
        anchors.bottomMargin: root.verticalPadding
        spacing: 4

        Item {
            id: holder

            Layout.fillWidth: true
            implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
            implicitHeight: Math.max(root.compact ? 20 : 24, children.length > 0 ? children[0].implicitHeight : 0)
        }

        AppIcon {
            visible: root.showArrow && !root.iconOnly
            name: "arrow_drop_down"
            size: root.compact ? 20 : 24
            color: Theme.withAlpha(Theme.onSurface, 0.54)
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }
}
