import QtQuick
import Reelmonde.Widgets

// One half of the cinema curtain, casting its shadow towards the middle of the window.
Rectangle {
    id: root

    property color curtainColor: Theme.splashCurtainColor
    /// +1 for the left half (shadow to the right), -1 for the right half.
    property int shadowSide: 1

    color: curtainColor

    Rectangle {
        width: 15
        height: parent.height
        x: root.shadowSide > 0 ? parent.width : -width
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.shadowSide > 0 ? Theme.withAlpha(Theme.shadowColor, 0.45) : "transparent" }
            GradientStop { position: 1; color: root.shadowSide > 0 ? "transparent" : Theme.withAlpha(Theme.shadowColor, 0.45) }
        }
    }
    SplashTheaterCurtainPainter {
        anchors.fill: parent
        curtainColor: root.curtainColor
    }
    SplashCurtainFoldsPainter {
        anchors.fill: parent
    }
}
