import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// What the player page shows instead of the picture while it casts: the poster, the connected-cast icon,
/// "Playing on" the receiver and the Disconnect button, centred on black.
Rectangle {
    id: root

    /// The receiver's name.
    property string deviceName
    /// Poster of the entry; none when empty.
    property string thumbnailUrl

    /// The member ends the cast.
    signal disconnectClicked

    color: Theme.shadowColor

    // Above and below the page's centre buttons, which drive the television meanwhile.
    ColumnLayout {
        id: above

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.verticalCenter
        anchors.bottomMargin: 56
        width: Math.min(parent.width - 32, 420)
        spacing: 0

        ReelmondePosterImage {
            objectName: "castOverlayPoster"
            // Only where it fits above the centre buttons.
            visible: root.thumbnailUrl !== "" && root.height / 2 - 56 >= 195 + 24 + 42 + 40 + 16
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 130
            Layout.preferredHeight: 195
            Layout.bottomMargin: 24
            source: root.thumbnailUrl
            memCacheWidth: 260
            radius: 10
            roundPicture: true
        }
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 10
            name: "cast_connected"
            size: 32
            color: Theme.secondary
        }
        Text {
            objectName: "castOverlayText"
            Layout.fillWidth: true
            text: S.castPlayingOn(root.deviceName)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.onDarkColor
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }
    AppButton {
        objectName: "castOverlayDisconnect"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: 56
        variant: "outlined"
        iconName: "cast"
        iconSize: 18
        text: S.castDisconnect
        foregroundOverride: Theme.error
        onClicked: root.disconnectClicked()
    }
}
