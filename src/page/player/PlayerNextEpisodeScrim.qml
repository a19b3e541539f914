import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// Covers the player page while the next episode is redeemed and opened: black at 55 %, a progress circle
/// and "Loading next episode…". Presses stop here.
Item {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.shadowColor
        opacity: 0.55
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
    Column {
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * 28)
        spacing: 14

        AppSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 32
            strokeWidth: 2.8
            color: Theme.onDarkColor
        }
        Text {
            objectName: "playerLoadingNextEpisodeText"
            width: parent.width
            text: S.playerLoadingNextEpisode
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.onDarkColor
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
}
