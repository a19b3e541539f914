import QtQuick
import Reelmonde.Widgets

/// A picture from the site: its bytes through the image cache on disk, decoded off the interface thread at
/// `decodeSize` into the shared cache of decoded pictures, which lets it go with the item. Only http and https
/// URLs are loaded; callers show their own placeholder while `loading` or when `failed`.
Item {
    id: root

    /// Picture URL from the site.
    property string source
    /// How the picture fills the box.
    property int fillMode: Image.PreserveAspectCrop
    /// Decoded size in device pixels: the box's by default (0 for a side follows the other; both 0 keep the
    /// file's size).
    property size decodeSize: Qt.size(width * DisplayDensity.devicePixelRatio, height * DisplayDensity.devicePixelRatio)
    /// Cut the picture to a circle.
    property bool circular: false
    /// Round corners of this radius (a picture that covers its box, centred; 0: square corners).
    property real radius: 0
    /// The picture is held for showing; off, the item lets it go (a row hidden in a view's reuse pool) and has
    /// it back from the shared cache of decoded pictures when on again.
    property bool held: true
    /// Vertical alignment inside the box.
    property int verticalAlignment: Image.AlignVCenter
    /// Height over width of the decoded picture (1 until it is there).
    readonly property real aspectRatio: image.implicitWidth > 0 ? image.implicitHeight / image.implicitWidth : 1
    /// The picture is cut by the image provider: to a circle, or to the box with round corners.
    readonly property bool cut: circular || radius > 0
    /// The picture is on screen.
    readonly property bool ready: image.status === Image.Ready
    /// The picture could not be had.
    readonly property bool failed: fetcher.status === CachedImageSource.Error || image.status === Image.Error
    /// The picture is on its way.
    readonly property bool loading: fetcher.status === CachedImageSource.Loading
                                    || (fetcher.status === CachedImageSource.Ready && image.status === Image.Loading)

    CachedImageSource {
        id: fetcher

        url: root.source
    }

    Image {
        id: image

        // The engine decodes at the source size times the window's pixel ratio.
        readonly property real density: Math.max(0.01, DisplayDensity.devicePixelRatio)
        readonly property int decodeWidth: Math.min(4096, Math.round(root.decodeSize.width))
        readonly property int decodeHeight: Math.min(4096, Math.round(root.decodeSize.height))

        anchors.fill: parent
        asynchronous: true
        // The shared cache of decoded pictures holds each picture once; the engine's own would hold it again.
        cache: false
        fillMode: root.fillMode
        verticalAlignment: root.verticalAlignment
        smooth: true
        // Decoded at the size it is drawn: no smaller levels to make.
        mipmap: false
        visible: status === Image.Ready
        sourceSize.width: (root.cut ? Math.max(1, decodeWidth) : decodeWidth) / density
        sourceSize.height: (root.circular ? Math.max(1, decodeWidth) : root.cut ? Math.max(1, decodeHeight)
                                                                                 : decodeHeight) / density
        source: {
            // Not before the box has a size: the picture would first be decoded once at the file's size.
            if (!root.held || fetcher.status !== CachedImageSource.Ready || (root.width <= 0 && root.height <= 0))
                return "";
            const file = encodeURIComponent(decodeURIComponent(String(fetcher.localSource).replace(/^file:\/\//, "")));
            if (root.circular)
                return "image://picture/circle?file=" + file;
            if (root.radius > 0)
                // The radius is in the item's pixels; the picture is decoded at `decodeSize`.
                return "image://picture/rounded?file=" + file + "&radius="
                        + root.radius * root.decodeSize.width / Math.max(1, root.width);
            return (root.fillMode === Image.PreserveAspectFit ? "image://picture/contain?file="
                                                              : "image://picture/cover?file=") + file;
        }
    }
}
