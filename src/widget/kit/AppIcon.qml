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
    /// The icon points along the reading direction (back, forward, send), so it turns round in a
    /// right-to-left layout.
    readonly property bool directional: name === "nav_back" || name === "chevron_right" || name === "send"

    width: size
    height: size
    sourceSize.width: Math.max(1, Math.ceil(size * DisplayDensity.devicePixelRatio))
    sourceSize.height: Math.max(1, Math.ceil(size * DisplayDensity.devicePixelRatio))
    fillMode: Image.PreserveAspectFit
    smooth: true
    mirror: directional && LayoutMirroring.enabled
    source: name === "" ? "" : "image://reelmonde/" + name + "?color=" + root.color.toString().substring(1)
}
