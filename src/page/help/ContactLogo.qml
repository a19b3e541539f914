import QtQuick
import Reelmonde.Widgets

/// The application's logo fitted in a full-width area; a film icon when the picture cannot be shown.
/// The whole area is tappable.
Item {
    id: root

    /// The logo picture.
    property url source: "qrc:/reelmonde/assets/logo.png"
    /// Edge of the film icon shown instead of the picture.
    property real fallbackIconSize: 64
    /// True when the picture could not be shown.
    readonly property bool showsFallback: logo.status !== Image.Ready

    /// The area was tapped.
    signal activated

    Image {
        id: logo

        objectName: "contactLogoImage"
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectFit
        sourceSize.height: Math.ceil(root.height * 2)
        smooth: true
        mipmap: true
        visible: !root.showsFallback
    }
    AppIcon {
        objectName: "contactLogoFallback"
        anchors.centerIn: parent
        visible: root.showsFallback
        name: "movie"
        size: root.fallbackIconSize
        color: Theme.primary
    }
    MouseArea {
        objectName: "contactLogoArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
