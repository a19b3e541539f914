import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One video of the videos pane: its 16:9 thumbnail (a video icon without one) with a play button in the
/// centre and a full-screen button in the corner, both opening the video outside the client, then its name
/// and its type, language and official mark.
Item {
    id: root

    /// The video: "name", "detailLine", "thumbnailUrl" (see LibraryEntryVideosModel).
    required property var video

    /// Either button was pressed.
    signal openRequested


    Rectangle {
        id: thumbnail

        width: parent.width
        height: Math.round(width * 9 / 16)
        radius: 10
        color: Theme.surfaceContainerHighest
        border.width: picture.ready ? 0 : 1
        border.color: Theme.cardBorderColor

        NetworkImage {
            id: picture

            anchors.fill: parent
            source: root.video && root.video.thumbnailUrl ? root.video.thumbnailUrl : ""
            radius: 10
            decodeSize: Qt.size(Math.round(width * DisplayDensity.devicePixelRatio),
                                Math.round(height * DisplayDensity.devicePixelRatio))
        }
        AppIcon {
            objectName: "libraryEntryVideoIcon"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -36
            visible: !picture.ready
            name: "videocam"
            size: 32
            color: Theme.onSurfaceVariant
        }

        Rectangle {
            objectName: "libraryEntryVideoPlay"
            anchors.centerIn: parent
            width: 48
            height: 48
            radius: 24
            color: Theme.withAlpha(Theme.shadowColor, playArea.containsMouse ? 0.7 : 0.55)

            AppIcon {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 2
                name: "play"
                size: 24
                color: Theme.onDarkColor
            }
            MouseArea {
                id: playArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openRequested()
            }
        }

        Rectangle {
            objectName: "libraryEntryVideoFullScreen"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 6
            width: 34
            height: 26
            radius: 13
            color: Theme.withAlpha(Theme.shadowColor, fullScreenArea.containsMouse ? 0.7 : 0.55)

            AppIcon {
                anchors.centerIn: parent
                name: "fullscreen"
                size: 18
                color: Theme.onDarkColor
            }
            MouseArea {
                id: fullScreenArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openRequested()
            }
        }
    }

    ColumnLayout {
        anchors.top: thumbnail.bottom
        anchors.topMargin: 6
        width: parent.width
        spacing: 0

        AppLabel {
            objectName: "libraryEntryVideoName"
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            text: root.video && root.video.name ? root.video.name : S.libraryDetailVideoFallbackName
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        AppLabel {
            objectName: "libraryEntryVideoDetail"
            Layout.fillWidth: true
            Layout.preferredHeight: 16
            visible: text !== ""
            text: root.video && root.video.detailLine ? root.video.detailLine : ""
            color: Theme.onSurfaceVariant
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
