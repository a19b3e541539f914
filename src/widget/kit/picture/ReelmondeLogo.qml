import QtQuick

/// The application's logo, fitted into `logoWidth` × `logoHeight`; the `fallback` stands in its place when
/// the picture cannot be shown.
Item {
    id: root

    /// The picture; replaceable so that the fallback can be seen.
    property url source: "qrc:/reelmonde/assets/logo.png"
    /// The box the picture is fitted into, its proportions kept.
    property real logoWidth: 120
    property real logoHeight: logoWidth
    /// What stands in the logo's place when the picture cannot be loaded.
    property Component fallback: null
    readonly property bool pictureShown: picture.status === Image.Ready

    implicitWidth: fallbackView.active ? fallbackView.implicitWidth : pictureShown ? picture.paintedWidth : logoWidth
    implicitHeight: fallbackView.active ? fallbackView.implicitHeight : pictureShown ? picture.paintedHeight : logoHeight

    Image {
        id: picture

        objectName: "logoPicture"
        anchors.centerIn: parent
        width: root.logoWidth
        height: root.logoHeight
        source: root.source
        // Decoded at the size it is drawn: the engine multiplies the source size by the screen's pixel ratio,
        // so it stays sharp on dense screens, and a drawn size needs no smaller levels.
        sourceSize.width: root.logoWidth
        sourceSize.height: root.logoHeight
        fillMode: Image.PreserveAspectFit
        smooth: true
        visible: root.pictureShown
    }
    Loader {
        id: fallbackView

        objectName: "logoFallback"
        anchors.centerIn: parent
        active: picture.status === Image.Error
        visible: active
        sourceComponent: root.fallback
    }
}
