import QtQuick
import Reelmonde.Widgets

/// The 44 × 66 px poster of a review card's entry, with rounded corners.
Item {
    id: root

    /// Poster URL.
    property string source

    implicitWidth: 44
    implicitHeight: 66

    ReelmondePosterImage {
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectCrop
        memCacheWidth: 160
        radius: 6
        clip: true
    }
}
