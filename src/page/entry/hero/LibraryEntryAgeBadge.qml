import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Reelmonde.Widgets

/// The recommended-age badge in a poster's top-right corner: the badge text in white on the age class's
/// colour, with the age rating as its tooltip. Its bottom-left corner is rounded; its top-right corner
/// follows the poster's own rounding, so the badge never pokes out of the picture.
Item {
    id: root

    /// The badge's text, colour and tooltip.
    property string text
    property color badgeColor
    property string tooltip
    /// The rounding of the poster's corner the badge sits in.
    property real posterCornerRadius: 0

    readonly property real cornerRadius: 10

    implicitWidth: Math.max(46, label.implicitWidth + 22)
    implicitHeight: label.implicitHeight + 12

    Shape {
        objectName: "ageBadgeBox"
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            id: outline

            readonly property real top: Math.min(root.posterCornerRadius, root.height, root.width / 2)
            readonly property real bottom: Math.min(root.cornerRadius, root.height / 2)

            strokeWidth: -1
            fillColor: root.badgeColor
            startX: 0
            startY: 0

            Behavior on fillColor {
                ColorAnimation {
                    duration: 200
                }
            }

            PathLine {
                x: root.width - outline.top
                y: 0
            }
            PathArc {
                x: root.width
                y: outline.top
                radiusX: outline.top
                radiusY: outline.top
            }
            PathLine {
                x: root.width
                y: root.height
            }
            PathLine {
                x: outline.bottom
                y: root.height
            }
            PathArc {
                x: 0
                y: root.height - outline.bottom
                radiusX: outline.bottom
                radiusY: outline.bottom
            }
            PathLine {
                x: 0
                y: 0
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
