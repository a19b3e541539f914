import QtQuick
import Reelmonde.Widgets

/// One star filled from the left to `fill` (0..1) in gold over an outlined star.
Item {
    id: root

    /// Filled share of the star.
    property real fill: 0
    /// Edge length in pixels.
    property real size: 17
    /// Colour of the outline.
    property color emptyColor: Theme.withAlpha(Theme.onSurface, 0.5)

    width: size
    height: size

    AppIcon {
        visible: root.fill < 1
        name: "star_border"
        size: root.size
        color: root.emptyColor
    }

    Item {
        width: root.size * Math.max(0, Math.min(1, root.fill))
        height: root.size
        clip: true
        visible: root.fill > 0

        AppIcon {
            name: "star"
            size: root.size
            color: Theme.starColor
        }
    }
}
