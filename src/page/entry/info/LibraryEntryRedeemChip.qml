import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A redeem counter of the entry's info panel: the icon, 4 px and the count in bold, in a tap area with
/// 8-px corners; its tooltip names what it counts. Disabled, it shows the count without reacting.
AbstractButton {
    id: root

    /// A name of the icon set.
    property string iconName
    property int value: 0
    property string tooltip

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(30, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    opacity: enabled ? 1 : 0.55

    background: Rectangle {
        radius: 8
        color: root.enabled && (root.hovered || root.pressed) ? Theme.withAlpha(Theme.heroBannerText, 0.12)
                                                             : "transparent"
    }

    contentItem: Row {
        spacing: 4

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 18
            color: Theme.heroBannerText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: String(root.value)
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: Theme.heroBannerText
        }
    }

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.delay: 400
    ToolTip.text: tooltip
}
