import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The episodes tab of a series: a spinner while loading, the failure with Retry, "No hay episodios
/// disponibles", or the season heading and chips, the count line and the chosen season's episodes.
Item {
    id: root

    /// The series shown; a new id loads again.
    property int libraryEntryId: 0
    /// The section's state.
    readonly property alias sectionState: section

    /// A load ended: its failure text, or null.
    signal loadResult(var errorText)

    objectName: "libraryEntryEpisodesSection"
    implicitHeight: (section.loading ? 28 + 48
                     : section.shownError !== "" ? failure.implicitHeight + 48
                     : section.seasonCount === 0 ? empty.implicitHeight + 48
                     : content.implicitHeight + 24)

    LibraryEntryEpisodesSectionState {
        id: section

        window: root.Window.window
        entryId: root.libraryEntryId
        onLoadResult: errorText => root.loadResult(errorText)
    }

    AppSpinner {
        objectName: "episodesSpinner"
        anchors.centerIn: parent
        width: 28
        height: 28
        visible: section.loading
    }

    ColumnLayout {
        id: failure

        anchors.centerIn: parent
        width: parent.width - 32
        visible: !section.loading && section.shownError !== ""
        spacing: 8

        EmptyDataWidget {
            objectName: "episodesError"
            Layout.fillWidth: true
            iconName: "wifi_off"
            title: section.shownError
        }
        AppButton {
            objectName: "episodesRetry"
            Layout.alignment: Qt.AlignHCenter
            variant: "text"
            text: S.folderBrowserRetry
            onClicked: section.load()
        }
    }

    EmptyDataWidget {
        id: empty

        objectName: "episodesEmpty"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: !section.loading && section.shownError === "" && section.seasonCount === 0
        iconName: "tv"
        title: S.libraryEpisodesEmpty
    }

    ColumnLayout {
        id: content

        x: 16
        y: 12
        width: parent.width - 32
        visible: !section.loading && section.shownError === "" && section.seasonCount > 0
        spacing: 0

        AppLabel {
            objectName: "episodesHeading"
            Layout.fillWidth: true
            text: section.heading
            font.pixelSize: 16
            font.weight: Font.Bold
        }

        Flow {
            objectName: "episodesSeasonChips"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: section.seasonCount > 1
            spacing: 8

            Repeater {
                model: section.seasonCount > 1 ? section.seasonChipLabels : []

                delegate: Rectangle {
                    id: chip

                    required property string modelData
                    required property int index
                    readonly property bool selected: index === section.selectedSeasonIndex

                    objectName: "episodesSeasonChip"
                    implicitWidth: Math.max(40, chipLabel.implicitWidth + 24)
                    implicitHeight: 32
                    radius: 8
                    color: selected ? Theme.withAlpha(Theme.secondary, 0.18) : "transparent"
                    border.width: 1
                    border.color: selected ? Theme.secondary : Theme.outlineVariant

                    AppLabel {
                        id: chipLabel

                        anchors.centerIn: parent
                        text: chip.modelData
                        font.pixelSize: 14
                        font.weight: chip.selected ? Font.DemiBold : Font.Normal
                        color: chip.selected ? Theme.secondary : Theme.onSurface
                    }

                    TapHandler {
                        onTapped: section.selectSeason(chip.index)
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }
        }

        AppLabel {
            objectName: "episodesCountLine"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: section.countLine
            font.pixelSize: 12
            color: Theme.withAlpha(Theme.onSurface, 0.65)
        }

        Repeater {
            model: section.episodes

            delegate: ColumnLayout {
                required property var modelData
                required property int index

                Layout.fillWidth: true
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    visible: index > 0
                    color: Theme.outlineVariant
                    opacity: 0.5
                }
                LibraryEntryEpisodeRow {
                    Layout.fillWidth: true
                    episode: modelData
                    toggleShown: section.signedIn
                    onToggleRequested: section.toggleWatched(modelData.seasonNumber, modelData.episodeNumber)
                }
            }
        }

        EmptyDataWidget {
            objectName: "episodesSeasonEmpty"
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: section.episodes.length === 0
            iconName: "tv"
            title: S.libraryEpisodesEmpty
        }
    }
}
