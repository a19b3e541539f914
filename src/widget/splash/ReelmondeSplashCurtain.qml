import QtQuick
import Reelmonde.Widgets

// The cinema curtain: two halves that meet in the middle at 0 and slide out sideways towards 1, with
// the intro content in front until 0.85.
Item {
    id: root

    /// The curtain's eased opening, 0..1.
    property real progress: 0
    property color curtainColor: Theme.splashCurtainColor
    /// The intro content drawn in front of the closed curtain.
    default property alias content: front.data

    visible: progress < 1

    CurtainHalf {
        x: -0.5 * root.width * root.progress
        width: root.width / 2
        height: root.height
        curtainColor: root.curtainColor
        shadowSide: 1
    }
    CurtainHalf {
        x: root.width / 2 + 0.5 * root.width * root.progress
        width: root.width / 2
        height: root.height
        curtainColor: root.curtainColor
        shadowSide: -1
    }
    Item {
        id: front

        anchors.fill: parent
        visible: root.progress < 0.85
        opacity: 1 - root.progress
    }
}
