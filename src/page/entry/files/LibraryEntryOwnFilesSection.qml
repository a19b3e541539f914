import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The "My content" card: the member's own files of the entry on their media servers, by server and folder,
/// with the search's state. The title chip and the controls (stop while searching; else the file count,
/// rescan and the media settings) sit on the card's upper edge.
Item {
    id: root

    /// The page's state.
    required property LibraryEntryNavigatorController controller
    /// The sheet's entry card.
    required property var entry
    /// What the card shows (tests read it).
    readonly property alias model: ownFiles

    objectName: "libraryEntryOwnFiles"
    implicitHeight: card.y + card.implicitHeight

    LibraryEntryOwnFilesModel {
        id: ownFiles

        controller: root.controller
        entry: root.entry
    }

    // A chip on the card's edge: the card's border does not run through it.
    component EdgeChip: Rectangle {
        implicitHeight: 30
        radius: 15
        color: Theme.surface
        border.width: 1
        border.color: Theme.mediaServerAccent
    }
    component EdgeButton: AppButton {
        id: edgeButton

        variant: "text"
        implicitWidth: 34
        implicitHeight: 34
        iconSize: 18
        foregroundOverride: Theme.mediaServerAccent
        background: Rectangle {
            radius: 17
            color: Theme.surface
            border.width: 1
            border.color: Theme.withAlpha(Theme.mediaServerAccent, edgeButton.hovered ? 1 : 0.6)
        }
    }

    Rectangle {
        id: card

        y: 17
        width: parent.width
        implicitHeight: body.implicitHeight + body.anchors.topMargin + 14
        radius: 14
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor

        ColumnLayout {
            id: body

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 26
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 0

            RowLayout {
                objectName: "ownFilesSearching"
                Layout.fillWidth: true
                Layout.bottomMargin: ownFiles.hitCount > 0 ? 8 : 4
                visible: ownFiles.searchingRowShown
                spacing: 12

                AppSpinner {
                    implicitWidth: 18
                    implicitHeight: 18
                    color: Theme.mediaServerAccent
                }
                AppLabel {
                    Layout.fillWidth: true
                    text: S.libraryLocalScanSearching
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
            }

            AppLabel {
                objectName: "ownFilesNoResults"
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 6
                visible: ownFiles.noResults
                text: S.libraryLocalNoResultsMessage
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Repeater {
                model: ownFiles.servers

                delegate: ColumnLayout {
                    id: serverBlock

                    required property var modelData

                    objectName: "ownFilesServer"
                    Layout.fillWidth: true
                    Layout.topMargin: modelData.first ? 0 : 14
                    spacing: 6

                    RowLayout {
                        objectName: "ownFilesServerHeader"
                        Layout.fillWidth: true
                        Layout.bottomMargin: 2
                        spacing: 8

                        AppIcon {
                            name: "dns"
                            size: 18
                            color: Theme.mediaServerAccent
                        }
                        AppLabel {
                            objectName: "ownFilesServerLabel"
                            Layout.fillWidth: true
                            text: serverBlock.modelData.label
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    Repeater {
                        model: serverBlock.modelData.folderCards ? serverBlock.modelData.folders : []

                        delegate: LibraryEntryOwnFilesFolderCard {
                            required property var modelData

                            Layout.fillWidth: true
                            folder: modelData
                            filesModel: ownFiles
                        }
                    }
                    Repeater {
                        model: serverBlock.modelData.rows

                        delegate: LibraryEntryOwnFileRow {
                            required property var modelData
                            required property int index

                            Layout.fillWidth: true
                            row: modelData
                            filesModel: ownFiles
                            topRule: index > 0
                        }
                    }
                }
            }
        }
    }

    EdgeChip {
        objectName: "ownFilesTitleChip"
        x: 16
        y: card.y - height / 2
        implicitWidth: titleRow.implicitWidth + 24

        RowLayout {
            id: titleRow

            anchors.centerIn: parent
            spacing: 6

            AppIcon {
                name: "video_library"
                size: 16
                color: Theme.mediaServerAccent
            }
            AppLabel {
                text: S.mediaSettingsTitle
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
    }

    Row {
        id: controls

        x: card.width - width - 16
        y: card.y - height / 2
        spacing: 6

        AppButton {
            objectName: "ownFilesStop"
            visible: ownFiles.searching
            variant: "text"
            implicitHeight: 30
            topPadding: 4
            bottomPadding: 4
            leftPadding: 12
            rightPadding: 14
            iconName: "stop_circle"
            iconSize: 16
            text: S.libraryLocalStopScanLabel
            foregroundOverride: Theme.error
            background: Rectangle {
                radius: 15
                color: Theme.surface
                border.width: 1
                border.color: Theme.error
            }
            ToolTip.visible: hovered
            ToolTip.text: S.libraryLocalStopScanLabel
            onClicked: ownFiles.stop()
        }
        EdgeChip {
            objectName: "ownFilesCount"
            visible: !ownFiles.searching
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: countRow.implicitWidth + 20

            RowLayout {
                id: countRow

                anchors.centerIn: parent
                spacing: 5

                AppIcon {
                    name: "movie"
                    size: 16
                    color: Theme.mediaServerAccent
                }
                AppLabel {
                    objectName: "ownFilesCountText"
                    text: ownFiles.hitCount
                    font.weight: Font.Bold
                }
            }
        }
        EdgeButton {
            objectName: "ownFilesRescan"
            visible: !ownFiles.searching
            iconName: "refresh"
            ToolTip.visible: hovered
            ToolTip.text: S.libraryLocalRescanLabel
            onClicked: ownFiles.rescan()
        }
        EdgeButton {
            objectName: "ownFilesSettings"
            visible: !ownFiles.searching
            iconName: "dns"
            ToolTip.visible: hovered
            ToolTip.text: S.mediaSettingsTitle
            onClicked: ownFiles.openMediaSettings()
        }
    }
}
