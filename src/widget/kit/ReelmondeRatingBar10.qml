import QtQuick
import Reelmonde.Widgets

/// A rating from 0 to 10 as ten stars, each standing for one point. Block mode shares the full width
/// among the ten slots on a rounded surface; inline mode draws 17-px stars alone, shrunk (never grown) to
/// fit. Each star is centred in its slot and filled in gold to the value: star i shows filled to value − i.
/// The outlined stars lie under the gold ones, cut where the value ends. Each of the two rows is one
/// picture of ten stars shown in part (unscaled, so the cut needs no clipping), so a bar is two image nodes
/// however many stars it fills, and every bar of a size shares the two textures. The bar is the surface
/// itself (transparent inline): a grid makes one for every tile scrolled into view.
RoundedBox {
    id: root

    /// The rating; values that are not finite count as 0, others are kept within 0..10.
    property real value: 0
    /// Inline mode: stars alone, no surface.
    property bool inline: false
    /// Compact inline: the row keeps its own width.
    property bool inlineCompact: false
    /// Block mode: star size as a share of its slot.
    property real slotStarScale: 0.82
    /// Block mode: smallest star.
    property real starSizeMinClamp: 7
    /// Block mode: largest star.
    property real starSizeMaxClamp: 28
    /// Block mode: the surface behind the stars.
    property color surfaceColor: Theme.surface
    /// Block mode: the opaque colour the bar lies on, when known (see RoundedBox.backdrop).
    property color surfaceBackdrop: "transparent"
    /// Outline of the stars' empty parts.
    property color emptyStarColor: Theme.withAlpha(Theme.onSurface, 0.5)
    /// The value drawn.
    readonly property real shownValue: isFinite(value) ? Math.max(0, Math.min(10, value)) : 0
    /// Block mode: width of one slot.
    readonly property real slotWidth: (width - (inline ? 0 : 8)) / 10
    /// Block mode: star size.
    readonly property real starSize: Math.max(starSizeMinClamp, Math.min(starSizeMaxClamp, slotWidth * slotStarScale))

    /// The middle of a length as anchors take it.
    function centreOf(length: real): real {
        return Math.floor(length) % 2 === 1 ? (length + 1) / 2 : length / 2;
    }

    implicitWidth: inline ? 190 : 200
    implicitHeight: inline ? 17 * stars.scale : starSize + 6
    color: inline ? "transparent" : surfaceColor
    radius: 4
    backdrop: inline ? "transparent" : surfaceBackdrop

    Item {
        id: stars

        /// Width of one star's slot.
        readonly property real slotWidth: root.inline ? 19 : root.slotWidth
        /// Edge length of a star.
        readonly property real starSize: root.inline ? 17 : root.starSize
        /// Space before a star inside its slot.
        readonly property real inset: (slotWidth - starSize) / 2
        readonly property int wholeStars: Math.floor(root.shownValue)
        /// Where the gold ends: after the whole stars, into the next one by the value's fraction.
        readonly property real goldWidth: root.shownValue >= 10
                                          ? width : wholeStars * slotWidth + inset + (root.shownValue - wholeStars) * starSize
        /// The first star drawn in outline: the one the value ends in (a whole value fills its stars entirely).
        readonly property int firstOutlined: Math.max(0, Math.min(10, wholeStars))
        /// The rows' picture, in item pixels; the stars' own sizes travel in the URL.
        readonly property int rowWidth: Math.ceil(slotWidth * 10)
        readonly property int rowHeight: Math.ceil(starSize)
        readonly property string rowQuery: "&slot=" + slotWidth.toFixed(3) + "&star=" + starSize.toFixed(3)

        objectName: "ratingStars"
        x: root.inline ? 0 : 4
        // Centred as a centring anchor does it: an odd height counts one more, which keeps whole pixels.
        y: root.centreOf(root.height) - root.centreOf(height)
        width: slotWidth * 10
        height: starSize
        transformOrigin: Item.Left
        scale: root.inline ? Math.min(1, root.width / Math.max(1, width)) : 1

        Image {
            objectName: "outlinedStars"
            x: stars.firstOutlined * stars.slotWidth
            width: Math.max(0, implicitWidth - x)
            height: stars.starSize
            visible: stars.firstOutlined < 10
            fillMode: Image.Pad
            horizontalAlignment: Image.AlignRight
            verticalAlignment: Image.AlignTop
            sourceSize.width: stars.rowWidth
            sourceSize.height: stars.rowHeight
            source: "image://reelmonde/stars?icon=star_border&color=" + root.emptyStarColor.toString().substring(1)
                    + stars.rowQuery
        }

        Image {
            objectName: "goldStars"
            width: Math.max(0, Math.min(implicitWidth, stars.goldWidth))
            height: stars.starSize
            visible: root.shownValue > 0
            fillMode: Image.Pad
            horizontalAlignment: Image.AlignLeft
            verticalAlignment: Image.AlignTop
            sourceSize.width: stars.rowWidth
            sourceSize.height: stars.rowHeight
            source: "image://reelmonde/stars?icon=star&color=" + Theme.starColor.toString().substring(1) + stars.rowQuery
        }
    }
}
