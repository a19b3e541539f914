import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// One folder of a server's files (a season, say): its name on a header that opens and closes it over the
/// folder's file rows. Keeps its state while the entry, the folder and its number of files stay.
Rectangle {
    id: root

    /// The folder as LibraryEntryOwnFilesModel lists it: {key, title, initiallyExpanded, rows}.
    required property var folder
    required property LibraryEntryOwnFilesModel filesModel

    property bool expanded: filesModel.folderExpanded(folder.key, folder.initiallyExpanded)

    objectName: "ownFilesFolder"
    implicitHeight: column.implicitHeight
    radius: 10
    color: Theme.surfaceContainerHighest
    border.width: 1
    border.color: Theme.cardBorderColor
    clip: true

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 0

        Item {
            objectName: "ownFilesFolderHeader"
            Layout.fillWidth: true
            implicitHeight: 44

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 10

                AppIcon {
                    name: "video_library"
                    size: 20
                    color: Theme.mediaServerAccent
                }
                AppLabel {
                    objectName: "ownFilesFolderTitle"
                    Layout.fillWidth: true
                    text: root.folder.title
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppLabel {
                    text: root.folder.rows.length
                    color: Theme.onSurfaceVariant
                    font.pixelSize: 12
                }
                AppIcon {
                    objectName: "ownFilesFolderChevron"
                    name: "expand_more"
                    size: 22
                    color: Theme.onSurfaceVariant
                    rotation: root.expanded ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation {
                            duration: 150
                        }
                    }
                }
            }
            TapHandler {
                onTapped: {
                    root.expanded = !root.expanded;
                    root.filesModel.setFolderExpanded(root.folder.key, root.expanded);
                }
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            visible: root.expanded
            color: Theme.cardBorderColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 4
            visible: root.expanded
            spacing: 0

            Repeater {
                model: root.expanded ? root.folder.rows : []

                delegate: LibraryEntryOwnFileRow {
                    required property var modelData
                    required property int index

                    Layout.fillWidth: true
                    row: modelData
                    filesModel: root.filesModel
                    topRule: index > 0
                }
            }
        }
    }
}
