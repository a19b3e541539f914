import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The images pane of the entry's tab card: the alternative posters, the backdrops and the logos, each
/// thumbnail opening the gallery at its picture. Without any picture it shows "No images in the gallery".
Item {
    id: root

    /// The entry's pictures.
    required property LibraryEntryImagesModel images
    /// Opens the gallery at a full-size URL; none when the gallery would be empty.
    property var galleryOpener: null

    objectName: "libraryEntryImagesPane"
    implicitHeight: images.empty ? empty.implicitHeight + 64 : column.implicitHeight + 24

    EmptyDataWidget {
        id: empty

        objectName: "libraryEntryNoImages"
        anchors.centerIn: parent
        width: parent.width
        visible: root.images.empty
        iconName: "photo_library"
        title: S.libraryDetailNoGalleryImages
    }

    ColumnLayout {
        id: column

        x: 12
        y: 12
        width: parent.width - 24
        visible: !root.images.empty
        spacing: 0

        LibraryEntryPictureStrip {
            objectName: "libraryEntryPostersStrip"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            title: S.libraryDetailPosters
            itemName: "libraryEntryPoster_"
            pictures: root.images.posters
            itemWidth: 100
            itemHeight: 150
            galleryOpener: root.galleryOpener
        }
        LibraryEntryPictureStrip {
            objectName: "libraryEntryBackdropsStrip"
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            title: S.libraryDetailImages + ":"
            itemName: "libraryEntryBackdrop_"
            pictures: root.images.backdrops
            itemWidth: 110 * 1.6
            itemHeight: 110
            galleryOpener: root.galleryOpener
        }
        LibraryEntryPictureStrip {
            objectName: "libraryEntryLogosStrip"
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            title: S.libraryDetailLogos + ":"
            itemName: "libraryEntryLogo_"
            pictures: root.images.logos
            itemWidth: 80 * 1.6
            itemHeight: 80
            galleryOpener: root.galleryOpener
        }
    }
}
