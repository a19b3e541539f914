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
    /// Outline of the stars' empty parts.
    property color emptyStarColor: Theme.withAlpha(Theme.onSurface, 0.5)
    /// The value drawn.
    readonly property real shownValue: isFinite(value) ? Math.max(0, Math.min(10, value)) : 0
    /// Block mode: width of one slot.
    readonly property real slotWidth: (width - (inline ? 0 : 8)) / 10
    /// Block mode: star size.
    readonly property real starSize: Math.max(starSizeMinClamp, Math.min(starSizeMaxClamp, slotWidth * slotStarScale))

    implicitWidth: inline ? 190 : 200
    implicitHeight: inline ? 17 * inlineRow.scale : starSize + 6

    Rectangle {
        anchors.fill: parent
        visible: !root.inline
        color: root.surfaceColor
        radius: 4
    }

    Row {
        visible: !root.inline
        x: 4
        anchors.verticalCenter: parent.verticalCenter

        Repeater {
            model: 10

            Item {
                required property int index

                width: root.slotWidth
                height: root.starSize

                RatingStarSlot {
                    objectName: "star" + parent.index
                    anchors.centerIn: parent
                    size: root.starSize
                    emptyColor: root.emptyStarColor
                    fill: Math.max(0, Math.min(1, root.shownValue - parent.index))
                }
            }
        }
    }

    Row {
        id: inlineRow

        visible: root.inline
        transformOrigin: Item.Left
        anchors.verticalCenter: parent.verticalCenter
        scale: Math.min(1, root.width / Math.max(1, implicitWidth))

        Repeater {
            model: 10

            Item {
                required property int index

                width: 19
                height: 17

                RatingStarSlot {
                    x: 1
                    size: 17
                    emptyColor: root.emptyStarColor
                    fill: Math.max(0, Math.min(1, root.shownValue - parent.index))
                }
            }
        }
    }
}
