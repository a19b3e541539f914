import QtQuick
import Reelmonde.Widgets

/// Ten stars, each `starSize` and centred in a slot `slotWidth` wide, filled in gold to `value` (0..10): star
/// i shows filled to value − i. The outlined stars lie under the gold ones, cut where the value ends. Each
/// of the two rows is one picture of ten stars shown in part (unscaled, so the cut needs no clipping), so a
/// bar is two image nodes however many stars it fills, and every bar of a size shares the two textures.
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
    /// The first star drawn in outline: the one the value ends in (a whole value fills its stars entirely).
    readonly property int firstOutlined: Math.max(0, Math.min(10, wholeStars))
    /// The rows' picture, in item pixels; the stars' own sizes travel in the URL.
    readonly property int rowWidth: Math.ceil(slotWidth * 10)
    readonly property int rowHeight: Math.ceil(starSize)
    readonly property string rowQuery: "&slot=" + slotWidth.toFixed(3) + "&star=" + starSize.toFixed(3)

    width: slotWidth * 10
    height: starSize

    Image {
        objectName: "outlinedStars"
        x: root.firstOutlined * root.slotWidth
        width: Math.max(0, implicitWidth - x)
        height: root.starSize
        visible: root.firstOutlined < 10
        fillMode: Image.Pad
        horizontalAlignment: Image.AlignRight
        verticalAlignment: Image.AlignTop
        sourceSize.width: root.rowWidth
        sourceSize.height: root.rowHeight
        source: "image://reelmonde/stars?icon=star_border&color=" + root.emptyColor.toString().substring(1)
                + root.rowQuery
    }

    Image {
        objectName: "goldStars"
        width: Math.max(0, Math.min(implicitWidth, root.goldWidth))
        height: root.starSize
        visible: root.value > 0
        fillMode: Image.Pad
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignTop
        sourceSize.width: root.rowWidth
        sourceSize.height: root.rowHeight
        source: "image://reelmonde/stars?icon=star&color=" + Theme.starColor.toString().substring(1) + root.rowQuery
    }
}
