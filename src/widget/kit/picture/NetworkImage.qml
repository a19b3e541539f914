import QtQuick
import Reelmonde.Widgets

/// A picture from the site, loaded through the image cache and decoded at `decodeSize`. Only http and
/// https URLs are loaded; callers show their own placeholder while `loading` or when `failed`.
Item {
    id: root

    /// Picture URL from the site.
    property string source
    /// How the picture fills the box.
    property int fillMode: Image.PreserveAspectCrop
    /// Decoded pixel size (0 keeps the file's size).
    property size decodeSize: Qt.size(width, height)
    /// Cut the picture to a circle.
    property bool circular: false
    /// Round corners of this radius (a picture that covers its box, centred; 0: square corners).
    property real radius: 0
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

        anchors.fill: parent
        asynchronous: true
        fillMode: root.fillMode
        verticalAlignment: root.verticalAlignment
        smooth: true
        mipmap: !root.cut
        visible: status === Image.Ready
        sourceSize.width: root.cut ? Math.max(1, Math.round(root.decodeSize.width)) : root.decodeSize.width
        sourceSize.height: root.circular ? Math.max(1, Math.round(root.decodeSize.width))
                           : root.cut ? Math.max(1, Math.round(root.decodeSize.height)) : root.decodeSize.height
        source: {
            if (fetcher.status !== CachedImageSource.Ready)
                return "";
            if (!root.cut)
                return fetcher.localSource;
            const file = encodeURIComponent(decodeURIComponent(String(fetcher.localSource).replace(/^file:\/\//, "")));
            if (root.circular)
                return "image://reelmonde/circle?file=" + file;
            // The radius is in the item's pixels; the picture is decoded at `decodeSize`.
            return "image://reelmonde/rounded?file=" + file + "&radius="
                    + root.radius * root.decodeSize.width / Math.max(1, root.width);
        }
    }
}
