import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// An emblem picture with a label laid over it (white with a black outline), optionally in grey. The label
/// shrinks to fit the plate but never below the theme's smallest text: on a plate too small for that (a
/// member tile's corner) the picture shows alone, and the label is its tooltip and accessible name.
Item {
    id: root

    /// Picture name of the icon set.
    property string imageName
    /// Text over the picture (trimmed); none when empty.
    property string label
    /// Draw the whole emblem in grey.
    property bool grayscale: false
    /// Label margin as shares of the width and the height.
    property real marginXFactor: 0.2
    property real marginYFactor: 0.28
    /// Label size as a share of the height.
    property real fontFactor: 0.38
    /// Letter spacing of the label.
    property real letterSpacing: 0.6
    /// Height: 33/65 of the width.
    readonly property real boxHeight: 0.5076923076923077 * width
    /// The picture's loading status (Image.Error when the set has no such picture).
    readonly property int pictureStatus: picture.status
    /// The label joins its letters (Arabic): letter spacing would pull the joins apart, and the letters stand
    /// small in their line, so it is drawn without spacing, a third larger, and fitted by its ink rather than by
    /// its line.
    readonly property bool joinedLetters: /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF]/.test(label)
    /// The label stands on the plate: it has a text that reads at the theme's smallest size or larger there.
    readonly property bool labelShown: label.trim() !== ""
                                       && labelText.font.pixelSize * labelText.scale >= Theme.minimumTextSize - 0.01

    implicitWidth: 72
    width: implicitWidth
    height: boxHeight
    implicitHeight: boxHeight
    Accessible.name: label.trim()

    Image {
        id: picture

        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        sourceSize.width: Math.max(1, Math.ceil(root.width * 2))
        source: root.imageName === "" ? "" : "image://reelmonde/" + root.imageName + (root.grayscale ? "?gray=1" : "")
    }

    Item {
        x: root.marginXFactor * root.width
        y: root.marginYFactor * root.boxHeight
        width: root.width * (1 - 2 * root.marginXFactor)
        height: root.boxHeight * (1 - 2 * root.marginYFactor)
        visible: root.labelShown

        Text {
            id: labelText

            // The height that has to fit: the line's, or the letters' own for joined letters.
            readonly property real fittedHeight: root.joinedLetters ? ink.tightBoundingRect.height : implicitHeight

            objectName: "emblemLabel"
            anchors.centerIn: parent
            // Joined letters are centred by their ink, which stands high in the line.
            anchors.verticalCenterOffset: root.joinedLetters
                                          ? scale * (implicitHeight / 2 - ink.tightBoundingRect.y - baselineOffset
                                                     - ink.tightBoundingRect.height / 2)
                                          : 0
            scale: Math.min(1, parent.width / Math.max(1, implicitWidth), parent.height / Math.max(1, fittedHeight))
            text: root.label.trim()
            textFormat: Text.PlainText
            color: root.grayscale ? Theme.greyedBadgeTextColor : Theme.onDarkColor
            style: Text.Outline
            styleColor: Theme.shadowColor
            font.pixelSize: Math.max(1, root.fontFactor * root.boxHeight * (root.joinedLetters ? 4 / 3 : 1))
            font.weight: Font.ExtraBold
            font.letterSpacing: root.joinedLetters ? 0 : root.letterSpacing
            lineHeight: 1.0
            wrapMode: Text.NoWrap

            TextMetrics {
                id: ink

                font: labelText.font
                text: labelText.text
            }
        }
    }

    HoverHandler {
        id: hover

        enabled: !root.labelShown && root.label.trim() !== ""
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: root.label.trim()
    ToolTip.delay: 500
}
