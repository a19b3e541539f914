import QtQuick
import Reelmonde.Widgets

/// The hero banner's background: the backdrop picture (centred), else the poster (aligned to its top),
/// covering the band under a dark layer; a plain fill without the layer when there is neither. A picture
/// that is loading or failed shows the plain fill under the same layer.
Item {
    id: root

    /// Full-size backdrop URL.
    property string backdropUrl
    /// Poster URL, used when there is no backdrop.
    property string posterUrl

    /// The URL shown and whether it is the backdrop.
    readonly property bool usesBackdrop: backdropUrl.trim() !== ""
    readonly property string pictureUrl: usesBackdrop ? backdropUrl.trim() : posterUrl.trim()
    /// The picture is on screen.
    readonly property bool showsPicture: picture.ready

    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.surfaceContainerHighest
    }

    NetworkImage {
        id: picture

        objectName: "heroBackdropPicture"
        anchors.fill: parent
        visible: root.pictureUrl !== ""
        source: root.pictureUrl
        fillMode: Image.PreserveAspectCrop
        verticalAlignment: root.usesBackdrop ? Image.AlignVCenter : Image.AlignTop
        // Decoded at the band's width; the height follows the picture's own ratio.
        decodeSize: Qt.size(Math.min(1920, Math.ceil(root.width)), 0)
    }

    Rectangle {
        objectName: "heroBackdropScrim"
        anchors.fill: parent
        visible: root.pictureUrl !== ""
        color: Theme.heroBannerScrimColor
    }
}
