import QtQuick
import Reelmonde.Widgets

/// The thin loading bar at the top of pages: 2 px high, indeterminate while `value` is negative.
Rectangle {
    id: root

    /// Progress 0..1; negative: indeterminate.
    property real value: -1

    implicitHeight: 2
    implicitWidth: 200
    color: Theme.surfaceContainerHighest
    clip: true

    Rectangle {
        id: bar

        height: parent.height
        color: Theme.progressColor
        width: root.value >= 0 ? root.width * Math.min(1, root.value) : root.width * 0.35

        SequentialAnimation on x {
            // A bar faded out keeps its place in the layout; it must not keep the window redrawing.
            running: root.value < 0 && root.visible && root.opacity > 0
            loops: Animation.Infinite

            NumberAnimation {
                from: -bar.width
                to: root.width
                duration: 1200
                easing.type: Easing.InOutQuad
            }
        }
    }
}
