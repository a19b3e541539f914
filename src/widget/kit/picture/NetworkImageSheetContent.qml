import QtQuick
import Reelmonde.Widgets

/// A member's full picture, as wide as the sheet: a square with a thin ring while it loads, the round
/// initial avatar without a URL or when it fails.
Item {
    id: root

    /// Picture URL (trimmed; empty: the avatar at once).
    property string source
    /// Name whose first letter the avatar shows.
    property string initialsName
    /// Width of the picture: the width given by the sheet, else the window's, at most 600.
    readonly property real side: width > 0 && isFinite(width) ? width : Math.min(Window.width, 600)
    readonly property bool showsAvatar: source === "" || picture.failed

    implicitWidth: side
    implicitHeight: picture.ready ? side * picture.aspectRatio : side

    NetworkImage {
        id: picture

        objectName: "sheetPicture"
        width: root.side
        height: ready ? root.side * aspectRatio : root.side
        visible: root.source !== ""
        source: root.source
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignTop
        decodeSize: Qt.size(Math.min(4096, Math.round(root.side * DisplayDensity.devicePixelRatio)), 0)
    }

    AppSpinner {
        objectName: "sheetPictureLoading"
        anchors.centerIn: parent
        width: 28
        height: 28
        visible: picture.loading
        color: Theme.secondary
        strokeWidth: 2
    }

    InitialAvatar {
        objectName: "sheetPictureAvatar"
        visible: root.showsAvatar
        size: root.side
        name: root.initialsName
    }
}
