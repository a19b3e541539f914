import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The logo of the sign-in pages, 160 px wide; the film icon and the product name when the picture
/// cannot be shown.
Item {
    id: root

    /// The picture; replaceable so the fallback can be shown.
    property url source: "qrc:/reelmonde/assets/logo.png"
    readonly property bool pictureShown: picture.status === Image.Ready

    implicitWidth: 160
    implicitHeight: pictureShown ? picture.height : fallback.implicitHeight

    Image {
        id: picture

        width: 160
        height: 160
        anchors.horizontalCenter: parent.horizontalCenter
        source: root.source
        sourceSize.width: 320
        sourceSize.height: 320
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        visible: root.pictureShown
    }

    ColumnLayout {
        id: fallback

        objectName: "logoFallback"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: !root.pictureShown
        spacing: 8

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "movie"
            size: 56
            color: Theme.secondary
        }
        AppLabel {
            Layout.alignment: Qt.AlignHCenter
            text: S.appName
            font.pixelSize: 24
            font.weight: Font.DemiBold
        }
    }
}
