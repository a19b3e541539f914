import QtQuick
import Reelmonde.Widgets

/// A rating from 0 to 10 as ten stars, each standing for one point. Block mode shares the full width
/// among the ten slots; inline mode draws 17-px stars, shrunk (never grown) to fit.
Item {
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

    implicitWidth: inline ? 190 : 200
    implicitHeight: inline ? 17 * stars.scale : starSize + 6

    RoundedBox {
        anchors.fill: parent
        visible: !root.inline
        color: root.surfaceColor
        radius: 4
        backdrop: root.surfaceBackdrop
    }

    RatingStarRow {
        id: stars

        objectName: "ratingStars"
        x: root.inline ? 0 : 4
        anchors.verticalCenter: parent.verticalCenter
        transformOrigin: Item.Left
        scale: root.inline ? Math.min(1, root.width / Math.max(1, width)) : 1
        value: root.shownValue
        slotWidth: root.inline ? 19 : root.slotWidth
        starSize: root.inline ? 17 : root.starSize
        emptyColor: root.emptyStarColor
    }
}
