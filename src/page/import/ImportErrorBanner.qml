import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The import page's error banner: an error icon and the message, shown while there is one.
Rectangle {
    id: root

    property string message

    objectName: "importErrorBanner"
    visible: message !== ""
    implicitHeight: bannerRow.implicitHeight + 24
    radius: 8
    color: Theme.error

    RowLayout {
        id: bannerRow

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "error_outline"
            size: 20
            color: Theme.onError
        }
        AppLabel {
            objectName: "importErrorText"
            Layout.fillWidth: true
            text: root.message
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.onError
        }
    }
}
