import QtQuick
import Reelmonde.Widgets

/// Ten stars, each `starSize` and centred in a slot `slotWidth` wide, filled in gold to `value` (0..10): star
/// i shows filled to value − i. The outlined stars lie under one row of gold stars cut where the value ends,
/// so a bar is one cut and twenty icons however many stars it fills.
Item {
    id: root

    /// The rating drawn, within 0..10.
    property real value: 0
    /// Width of one star's slot.
    property real slotWidth: 19
    /// Edge length of a star.
    property real starSize: 17
    /// Colour of the outline.
    property color emptyColor: Theme.withAlpha(Theme.onSurface, 0.5)
    /// Space before a star inside its slot.
    readonly property real inset: (slotWidth - starSize) / 2
    readonly property int wholeStars: Math.floor(value)
    /// Where the gold ends: after the whole stars, into the next one by the value's fraction.
    readonly property real goldWidth: value >= 10 ? width : wholeStars * slotWidth + inset + (value - wholeStars) * starSize

    width: slotWidth * 10
    height: starSize

    Repeater {
        model: 10

        AppIcon {
            required property int index

            x: index * root.slotWidth + root.inset
            visible: index + 1 > root.value
            name: "star_border"
            size: root.starSize
            color: root.emptyColor
        }
    }

    Item {
        width: root.goldWidth
        height: root.starSize
        clip: true
        visible: root.value > 0

        Repeater {
            model: 10

            AppIcon {
                required property int index

                x: index * root.slotWidth + root.inset
                visible: index < root.value
                name: "star"
                size: root.starSize
                color: Theme.starColor
            }
        }
    }
}
