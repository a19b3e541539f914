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
    // The cloth and, on top, its folds, in one picture.
    Canvas {
        id: picture

        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            cloth.paint(ctx, width, height)
            folds.paint(ctx, width, height)
        }

        SplashTheaterCurtainPainter {
            id: cloth

            curtainColor: root.curtainColor
            onCurtainColorChanged: picture.requestPaint()
        }
        SplashCurtainFoldsPainter {
            id: folds
        }
    }
}
