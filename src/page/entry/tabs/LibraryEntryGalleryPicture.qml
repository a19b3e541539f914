import QtQuick
import Reelmonde.Widgets

/// One page of the gallery: the whole picture fitted inside the page on black, zoomable from 0.6 to 4
/// times with pinch, wheel or a double click, and movable with a drag while enlarged.
Rectangle {
    id: root

    /// The full-size picture's URL.
    required property string url
    /// The picture is enlarged: drags pan it instead of turning the page.
    readonly property bool zoomed: zoomer.scale > 1.01

    /// Back to the whole picture.
    function resetZoom() {
        zoomer.scale = 1;
        zoomer.x = 0;
        zoomer.y = 0;
    }
    function zoomTo(scale) {
        zoomer.scale = Math.max(0.6, Math.min(4, scale));
        if (zoomer.scale <= 1) {
            zoomer.x = 0;
            zoomer.y = 0;
        }
    }

    objectName: "libraryEntryGalleryPicture"
    color: Theme.shadowColor
    clip: true

    Item {
        id: zoomer

        width: root.width
        height: root.height

        NetworkImage {
            id: picture

            objectName: "libraryEntryGalleryImage"
            anchors.fill: parent
            source: root.url
            fillMode: Image.PreserveAspectFit
            // The file's own size: enlarging shows its detail.
            decodeSize: Qt.size(0, 0)
        }

        PinchHandler {
            target: zoomer
            minimumScale: 0.6
            maximumScale: 4
            minimumRotation: 0
            maximumRotation: 0
        }
        DragHandler {
            target: zoomer
            enabled: root.zoomed
        }
    }

    WheelHandler {
        onWheel: event => root.zoomTo(zoomer.scale * Math.pow(1.0015, event.angleDelta.y))
    }
    TapHandler {
        onDoubleTapped: root.zoomTo(root.zoomed ? 1 : 2)
    }

    Loader {
        anchors.centerIn: parent
        active: picture.loading
        sourceComponent: AppSpinner {
            width: 36
            height: 36
        }
    }
    AppIcon {
        objectName: "libraryEntryGalleryPictureError"
        anchors.centerIn: parent
        visible: picture.failed || root.url.trim() === ""
        name: "broken_image"
        size: 48
        color: Theme.onDarkColor
        opacity: 0.7
    }
}
