import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The videos pane of the entry's tab card: one row of video cards per type, the most important types first
/// and, inside a type, the videos in the interface language first. A card opens its video outside the
/// client. Without any video it shows "No videos available".
Item {
    id: root

    /// The entry's detail map; any shape reads.
    required property var detail
    readonly property LibraryEntryVideosModel model: videosModel
    /// The cards' width follows the window's.
    readonly property real cardWidth: LibraryEntryTabMetrics.videoCardWidth(Window.width)
    readonly property real rowHeight: LibraryEntryTabMetrics.videoRowHeight(cardWidth)

    objectName: "libraryEntryVideosPane"
    implicitHeight: videosModel.empty ? empty.implicitHeight + 64 : column.implicitHeight + 12 + 10

    LibraryEntryVideosModel {
        id: videosModel

        detail: root.detail
        localeName: S.localeName
    }

    EmptyDataWidget {
        id: empty

        objectName: "libraryEntryNoVideos"
        anchors.centerIn: parent
        width: parent.width
        visible: videosModel.empty
        iconName: "smart_display"
        title: S.libraryDetailNoVideos
    }

    ColumnLayout {
        id: column

        x: 12
        y: 12
        width: parent.width - 24
        visible: !videosModel.empty
        spacing: 6

        Repeater {
            model: videosModel.rows

            delegate: ColumnLayout {
                id: row

                required property var modelData
                required property int index

                objectName: "libraryEntryVideoRow"
                Layout.fillWidth: true
                spacing: 4

                AppLabel {
                    objectName: "libraryEntryVideoRowTitle"
                    Layout.fillWidth: true
                    text: row.modelData.title
                    font.bold: true
                }
                LibraryHorizontalMediaStrip {
                    Layout.fillWidth: true
                    model: row.modelData.videos
                    itemWidth: root.cardWidth
                    itemHeight: root.rowHeight

                    delegate: LibraryEntryVideoCard {
                        required property var modelData
                        required property int index

                        objectName: "libraryEntryVideo_" + row.index + "_" + index
                        width: root.cardWidth
                        height: root.rowHeight
                        video: modelData
                        onOpenRequested: videosModel.openVideo(modelData.record)
                    }
                }
            }
        }
    }
}
