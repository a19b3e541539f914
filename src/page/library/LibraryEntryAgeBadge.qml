import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The recommended-age badge in a poster's top-right corner: the badge text in white on the age class's
/// colour, only its bottom-left corner rounded, with the age rating as its tooltip.
Item {
    id: root

    /// The badge's text, colour and tooltip.
    property string text
    property color badgeColor
    property string tooltip

    readonly property real cornerRadius: 10

    implicitWidth: Math.max(46, label.implicitWidth + 22)
    implicitHeight: label.implicitHeight + 12
    clip: true

    // Rounded on every corner but drawn past the top and right edges, so only the bottom-left one shows.
    Rectangle {
        objectName: "ageBadgeBox"
        y: -root.cornerRadius
        width: root.width + root.cornerRadius
        height: root.height + root.cornerRadius
        radius: root.cornerRadius
        color: root.badgeColor

        Behavior on color {
            ColorAnimation {
                duration: 200
            }
        }
    }

    AppLabel {
        id: label

        objectName: "ageBadgeText"
        anchors.centerIn: parent
        text: root.text
        color: Theme.onDarkColor
        font.pixelSize: 14
        font.weight: Font.ExtraBold
        font.letterSpacing: 0.2
    }

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered && root.tooltip !== ""
    ToolTip.text: root.tooltip
}
