import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// A titled strip of an entry's pictures (posters, backdrops or logos), each a rounded thumbnail that opens
/// the gallery at its full-size picture. Takes no room without a picture.
ColumnLayout {
    id: root

    /// The title, shown as given.
    required property string title
    /// The pictures: maps of "thumbUrl" and "fullUrl" (see LibraryEntryImagesModel).
    required property var pictures
    /// The size of one thumbnail.
    required property real itemWidth
    required property real itemHeight
    /// The thumbnails are named this and their index ("libraryEntryBackdrop_0").
    required property string itemName
    /// Opens the gallery at a full-size URL; none leaves the thumbnails without a tap.
    property var galleryOpener: null

    visible: pictures.length > 0
    spacing: 6

    AppLabel {
        Layout.fillWidth: true
        text: root.title
        font.bold: true
    }
    LibraryHorizontalMediaStrip {
        Layout.fillWidth: true
        model: root.pictures
        itemWidth: root.itemWidth
        itemHeight: root.itemHeight

        delegate: ReelmondePosterImage {
            required property var modelData
            required property int index

            objectName: root.itemName + index
            width: root.itemWidth
            height: root.itemHeight
            source: modelData.thumbUrl
            radius: 8
            roundPicture: true
            memCacheWidth: LibraryEntryTabMetrics.memCacheWidth(width, DisplayDensity.devicePixelRatio)

            MouseArea {
                readonly property bool opens: typeof root.galleryOpener === "function"
                                              && String(modelData.fullUrl).trim() !== ""

                objectName: "libraryEntryPictureTap"
                anchors.fill: parent
                enabled: opens
                cursorShape: opens ? Qt.PointingHandCursor : Qt.ArrowCursor
                // Once the click has been delivered, so the strip that holds the item is done with it.
                onClicked: Qt.callLater(root.galleryOpener, modelData.fullUrl)
            }
        }
    }
}
