import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A bar chart of ratings by half point: one slot per bucket, bars grown from the bottom up to the bar
/// area's height, a tooltip per slot, and the whole scores under the whole-point buckets.
Item {
    id: root

    /// The buckets in order: RatingScoreBucket values or {score, count} maps.
    property var buckets: []
    /// The tooltip of a bucket: a function of (score, count) giving a text.
    property var tooltipBuilder: null
    /// The height of the bar area and of the tallest bar.
    property real barAreaHeight: 72

    implicitWidth: 320
    implicitHeight: barAreaHeight + 4 + axis.implicitHeight

    RatingDistributionChartModel {
        id: chart

        buckets: root.buckets
        height: root.barAreaHeight
    }

    Row {
        id: slots

        width: parent.width
        height: root.barAreaHeight

        Repeater {
            model: chart.bars

            delegate: Item {
                id: slot

                required property var modelData
                required property int index

                objectName: "chartSlot"
                width: slots.width / Math.max(1, chart.bars.length)
                height: slots.height

                Item {
                    objectName: "chartBar"
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.max(0, slot.width - 1)
                    height: slot.modelData.barHeight
                    clip: true

                    // Rounded on top, square below: the lower corners lie under the slot and are cut off.
                    Rectangle {
                        width: parent.width
                        height: parent.height + radius
                        radius: 3
                        color: slot.modelData.empty ? Theme.withAlpha(Theme.surfaceContainerHighest, 0.65)
                                                    : Theme.ratingDistributionBarColor
                        border.width: slot.modelData.empty ? 1 : 0
                        border.color: Theme.withAlpha(Theme.onSurface, 0.12)
                    }
                }

                HoverHandler {
                    id: hover
                }

                ToolTip.visible: hover.hovered && typeof root.tooltipBuilder === "function"
                ToolTip.text: typeof root.tooltipBuilder === "function"
                              ? root.tooltipBuilder(slot.modelData.score, slot.modelData.count) : ""
            }
        }
    }

    Row {
        id: axis

        y: root.barAreaHeight + 4
        width: parent.width

        Repeater {
            model: chart.bars

            delegate: AppLabel {
                required property var modelData

                objectName: "chartAxisLabel"
                width: axis.width / Math.max(1, chart.bars.length)
                text: modelData.axisLabel
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 10
                font.weight: Font.DemiBold
                lineHeight: 1.1
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
