import QtQuick
import Reelmonde.Widgets

/// A tinted icon of the kit's icon set.
Image {
    id: root

    /// Icon name (a file of assets/icons without extension).
    property string name
    /// Tint of the icon.
    property color color: Theme.onSurface
    /// Edge length in pixels.
    property real size: 24
    /// The icon points along the reading direction (back and forward, previous and next, first and last, send,
    /// leave), so it turns round in a right-to-left layout, as Material mirrors its directional icons. Icons
    /// that show a thing rather than a way (play, search, the clapper, the clock of the history) keep their
    /// look, and so do the player's rewind and skip, which follow the film's time, not the reading.
    readonly property bool directional: root.directionalNames.indexOf(name) >= 0
    /// The names of the directional icons.
    readonly property var directionalNames: ["nav_back", "chevron_left", "chevron_right", "first_page", "last_page",
                                             "send", "logout"]

    width: size
    height: size
    sourceSize.width: Math.max(1, Math.ceil(size * DisplayDensity.devicePixelRatio))
    sourceSize.height: Math.max(1, Math.ceil(size * DisplayDensity.devicePixelRatio))
    fillMode: Image.PreserveAspectFit
    smooth: true
    mirror: directional && LayoutMirroring.enabled
    source: name === "" ? "" : "image://reelmonde/" + name + "?color=" + root.color.toString().substring(1)
}
