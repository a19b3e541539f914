import QtQuick
import Reelmonde.Widgets

/// A poster or cover: the picture through the image cache, a spinner while it loads and a film icon
/// when there is none or it fails.
Rectangle {
    id: root

    /// Picture URL (trimmed).
    property string source
    /// How the picture fills the box.
    property int fillMode: Image.PreserveAspectCrop
    /// Decoded width in device pixels (0: the box's).
    property int memCacheWidth: 0
    /// Decoded height in device pixels (0: the box's).
    property int memCacheHeight: 0
    /// The picture's own corners follow `radius` (otherwise only the box and its border are rounded).
    property bool roundPicture: false
    /// The picture URL as loaded.
    readonly property string trimmedSource: source.trim()
    /// The error box is shown.
    readonly property bool showsError: trimmedSource === "" || ((picture.item as NetworkImage)?.failed ?? false)

    color: Theme.surfaceContainerHighest
    border.width: 1
    border.color: Theme.cardBorderColor
    radius: 4
    implicitWidth: 120
    implicitHeight: 180
    clip: false

    // Made only for a URL: many entries of a long grid have no poster, and a grid makes a poster for each
    // cell scrolled into view.
    Loader {
        id: picture

        anchors.fill: parent
        active: root.trimmedSource !== ""
        sourceComponent: Component {
            NetworkImage {
                id: networkImage

                source: root.trimmedSource
                fillMode: root.fillMode
                radius: root.roundPicture ? root.radius : 0
                decodeSize: Qt.size(root.memCacheWidth > 0 ? root.memCacheWidth : root.width * DisplayDensity.devicePixelRatio,
                                    root.memCacheHeight > 0 ? root.memCacheHeight
                                                            : root.height * DisplayDensity.devicePixelRatio)
                // A hidden poster (its row waiting for reuse) holds no decoded picture.
                held: root.visible

                // The picture has kept the poster waiting for a moment.
                property bool slow: false

                onLoadingChanged: if (!loading) slow = false

                // A picture that comes at once, as most do while a grid scrolls, shows no ring: a ring made
                // and spun for each new cell cost the scroll its frames.
                Timer {
                    interval: 300
                    running: networkImage.loading && !networkImage.slow
                    onTriggered: networkImage.slow = true
                }

                // Made only while the picture is slow to come: a grid of posters would otherwise hold a ring
                // shape in every cell.
                Loader {
                    anchors.centerIn: parent
                    active: networkImage.loading && networkImage.slow
                    sourceComponent: AppSpinner {
                        width: 28
                        height: 28
                    }
                }
            }
        }
    }

    AppIcon {
        objectName: "posterError"
        anchors.centerIn: parent
        visible: root.showsError
        name: "movie"
        size: 40
        color: Theme.outline
    }
}
