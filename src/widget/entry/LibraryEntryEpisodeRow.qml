import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One episode of the episodes tab: its still, reference, title (struck through once watched), air date
/// and running time, and for a member the watched toggle (a spinner while the site answers).
Item {
    id: root

    /// The episode as LibraryEntryEpisodesSectionState lists it.
    required property var episode
    /// The member may toggle.
    property bool toggleShown: false

    /// The toggle was pressed.
    signal toggleRequested

    objectName: "episodeRow"
    implicitHeight: Math.max(63, texts.implicitHeight) + 16

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        Rectangle {
            objectName: "episodeStill"
            Layout.preferredWidth: 112
            Layout.preferredHeight: 63
            Layout.alignment: Qt.AlignTop
            radius: 6
            color: Theme.surfaceContainerHighest
            border.width: 1
            border.color: Theme.cardBorderColor

            NetworkImage {
                id: still

                anchors.fill: parent
                visible: root.episode.stillUrl !== "" && !failed
                source: root.episode.stillUrl
                radius: 6
            }
            AppSpinner {
                anchors.centerIn: parent
                width: 18
                height: 18
                visible: still.visible && still.loading
            }
            AppIcon {
                anchors.centerIn: parent
                visible: root.episode.stillUrl === "" || still.failed
                name: "tv"
                size: 22
                color: Theme.withAlpha(Theme.onSurface, 0.35)
            }
        }

        ColumnLayout {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            AppLabel {
                objectName: "episodeRef"
                text: root.episode.ref
                font.pixelSize: 13
                font.weight: Font.Bold
                color: Theme.tertiary
            }
            AppLabel {
                objectName: "episodeTitle"
                Layout.fillWidth: true
                text: root.episode.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.DemiBold
                font.strikeout: root.episode.watched
                color: root.episode.watched ? Theme.withAlpha(Theme.onSurface, 0.55) : Theme.onSurface
            }
            AppLabel {
                objectName: "episodeMeta"
                Layout.fillWidth: true
                visible: root.episode.metaLine !== ""
                text: root.episode.metaLine
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.withAlpha(Theme.onSurface, 0.65)
            }
        }

        AppButton {
            objectName: "episodeToggle"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            visible: root.toggleShown
            enabled: !root.episode.busy
            variant: "text"
            leftPadding: 8
            rightPadding: 8
            busy: root.episode.busy
            iconName: root.episode.watched ? "check_circle_filled" : "check_circle"
            iconSize: 24
            foregroundOverride: root.episode.watched ? Theme.secondary : Theme.withAlpha(Theme.onSurface, 0.45)
            ToolTip.visible: hovered
            ToolTip.text: root.episode.watched ? S.libraryEpisodesMarkUnwatched : S.libraryEpisodesMarkWatched
            onClicked: root.toggleRequested()
        }
    }
}
