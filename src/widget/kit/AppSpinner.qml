import QtQuick
import QtQuick.Shapes
import Reelmonde.Widgets

/// A thin circular progress ring.
Item {
    id: root

    /// Ring colour.
    property color color: Theme.progressColor
    /// Stroke width in pixels.
    property real strokeWidth: 2
    /// Spins while true.
    property bool running: visible

    implicitWidth: 28
    implicitHeight: 28

    Shape {
        id: ring

        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: Math.max(1, ring.width / 2 - root.strokeWidth)
                radiusY: Math.max(1, ring.height / 2 - root.strokeWidth)
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.running
        }
    }
}
