import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A like or dislike button of a review: a 20-px thumb in the vote's colour, with a tooltip; no action
/// while `enabled` is false.
Item {
    id: root

    /// Icon name ("thumb_up", "thumb_down").
    property string iconName
    /// Icon colour.
    property color iconColor: Theme.onSurfaceVariant
    /// Tooltip text.
    property string tooltip

    /// The button was pressed.
    signal clicked

    implicitWidth: 36
    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.tooltip
    Keys.onSpacePressed: if (root.enabled) root.clicked()
    ToolTip.visible: hover.hovered
    ToolTip.text: root.tooltip
    ToolTip.delay: 500

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: tap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.5)
                           : hover.hovered || root.activeFocus ? Theme.withAlpha(Theme.hoverColor, 0.2) : "transparent"
    }

    AppIcon {
        anchors.centerIn: parent
        name: root.iconName
        size: 20
        color: root.iconColor
        opacity: root.enabled ? 1 : 0.6
    }

    TapHandler {
        id: tap

        onTapped: root.clicked()
    }

    HoverHandler {
        id: hover

        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
