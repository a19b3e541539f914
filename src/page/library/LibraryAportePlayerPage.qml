import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Library
import Reelmonde.Player
import Reelmonde.Shell
import Reelmonde.Widgets

/// The full-window video player: the picture in a box of its own shape on black, the subtitle line drawn
/// over it, the "Loading..." scrim while the page moves to the member's resume point, and the back action.
/// Every parameter is read once, when the page starts; the page's own `title` is the title line of the media.
Page {
    id: root

    /// What to play: an http or https URL or a local file path.
    property string mediaUrl
    /// URL or path describing the same media; handed on to casting and the next episode.
    property string metadataSourceUrl
    /// Episode reference such as "1x03"; empty for none.
    property string episodeRef
    /// The catalogue entry; 0 for none (no resume points).
    property int entryId: 0
    /// Poster of the entry.
    property string thumbnailUrl
    /// The entry's catalogue card, handed on unchanged.
    property var entry
    /// Content type of the entry.
    property string contentType
    /// Run after the page was left with its back action.
    property var onExit
    /// A saved position the opener knows (ms); 0 for none.
    property real initialPositionMs: 0
    /// A duration the opener knows (ms); 0 for none.
    property real knownDurationMs: 0
    /// The page's state.
    readonly property LibraryAportePlayerController controller: controller
    /// The media plays (read by the end-to-end walks).
    readonly property bool playing: controller.player ? controller.player.playing : false

    objectName: "libraryAportePlayerPage"
    focus: true
    background: Rectangle {
        color: Theme.shadowColor
    }
    Keys.onEscapePressed: controller.goBack()
    Keys.onBackPressed: controller.goBack()

    LibraryAportePlayerController {
        id: controller

        mediaUrl: root.mediaUrl
        episodeRef: root.episodeRef
        entryId: root.entryId
        initialPositionMs: root.initialPositionMs
        knownDurationMs: root.knownDurationMs
        window: root.Window.window
        onLeaveRequested: {
            if (root.StackView.status !== StackView.Active && root.StackView.status !== StackView.Activating)
                return;
            AppNavigation.popOrGoHome();
            const exitAction = root.onExit;
            if (typeof exitAction === "function")
                exitAction();
        }
    }

    Item {
        id: pictureBox

        objectName: "playerPictureBox"
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * controller.aspectRatio)
        height: width / controller.aspectRatio

        MpvVideoItem {
            objectName: "playerVideo"
            anchors.fill: parent
            player: controller.player
        }

        Item {
            objectName: "playerSubtitle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottomMargin: 24
            height: subtitleLine.height
            visible: subtitleLine.text !== ""

            Rectangle {
                anchors.centerIn: subtitleLine
                width: subtitleLine.contentWidth + 12
                height: subtitleLine.contentHeight + 4
                color: Theme.shadowColor
                opacity: 0xAA / 0xFF
            }
            Text {
                id: subtitleLine

                objectName: "playerSubtitleText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, implicitWidth)
                text: controller.player ? controller.player.subtitleText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.onDarkColor
                font.pixelSize: 32
                font.weight: Font.Normal
                font.letterSpacing: 0
                font.wordSpacing: 0
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.4
            }
        }
    }

    Item {
        objectName: "playerLoadingScrim"
        anchors.fill: parent
        visible: controller.waitingForResume

        Rectangle {
            anchors.fill: parent
            color: Theme.shadowColor
            opacity: 0.35
        }
        Column {
            anchors.centerIn: parent
            spacing: 12

            AppSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 28
                strokeWidth: 2.6
                color: Theme.onDarkColor
            }
            Text {
                objectName: "playerLoadingText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: S.loading
                color: Theme.onDarkColor
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }

    Rectangle {
        objectName: "playerTopBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.rgba(Theme.shadowColor.r, Theme.shadowColor.g, Theme.shadowColor.b, 0.6)
            }
            GradientStop {
                position: 1
                color: Qt.rgba(Theme.shadowColor.r, Theme.shadowColor.g, Theme.shadowColor.b, 0)
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 16
            spacing: 8

            AppButton {
                objectName: "playerBack"
                variant: "text"
                iconName: "nav_back"
                foregroundOverride: Theme.onDarkColor
                Accessible.name: S.back
                onClicked: controller.goBack()
            }
            Text {
                objectName: "playerTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.onDarkColor
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
        }
    }
}
