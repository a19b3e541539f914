import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The activity over the period: the title with the average, then one bar per day, month or year standing
/// on the bottom of a framed area (its height against the largest count, a 2 px stub for none), a tooltip
/// on each, and the axis labels under them.
Column {
    id: root

    property string title
    property string subtitle
    /// The bars: {key, label, count, height, tooltip, axisLabel}.
    property var buckets: []
    readonly property real columnWidth: root.buckets.length > 0 ? (area.width - 8) / root.buckets.length : 0
    /// Every how many bars an axis label stands: narrow bars (a month of days) label every second or third one,
    /// as the longest label needs at the theme's smallest text size.
    readonly property int axisLabelStep: root.columnWidth > 0
                                         ? Math.max(1, Math.ceil((longestAxisLabel.advanceWidth + 2) / root.columnWidth))
                                         : 1

    spacing: 0

    TextMetrics {
        id: longestAxisLabel

        font.pixelSize: Theme.minimumTextSize
        text: root.buckets.reduce((longest, bucket) => String(bucket.axisLabel ?? "").length > longest.length
                                  ? String(bucket.axisLabel ?? "") : longest, "")
    }

    Row {
        spacing: 0

        AppLabel {
            objectName: "statsChartTitle"
            text: root.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }

        AppLabel {
            objectName: "statsChartSubtitle"
            visible: root.subtitle !== ""
            text: " · " + root.subtitle
            font.pixelSize: 13
            font.weight: Font.Light
            color: Theme.withAlpha(Theme.onSurface, 0.7)
        }
    }

    Item {
        width: 1
        height: 8
    }

    Rectangle {
        id: area

        width: root.width
        height: 90
        radius: 8
        color: Theme.withAlpha(Theme.onSurface, Theme.dark ? 0.05 : 0.025)
        border.width: 1
        border.color: Theme.withAlpha(Theme.outlineVariant, 0.6)

        Repeater {
            model: root.buckets

            delegate: Item {
                id: bucket

                required property var modelData
                required property int index
                readonly property bool counts: bucket.modelData.count > 0

                objectName: "statsActivityColumn"
                // Time runs from the start side: right to left, the first bucket stands on the right.
                readonly property real startX: 4 + bucket.index * root.columnWidth
                x: LayoutMirroring.enabled ? parent.width - startX - width : startX
                y: 4
                width: root.columnWidth
                height: 84

                // A soft shadow above a bar that counts.
                Rectangle {
                    visible: bucket.counts
                    x: bar.x
                    width: bar.width
                    height: bar.height + 2
                    anchors.bottom: parent.bottom
                    radius: 4
                    color: Theme.withAlpha(Theme.secondary, 0.25)
                }

                Rectangle {
                    id: bar

                    objectName: "statsActivityBar"
                    x: 1.5
                    width: Math.max(0, parent.width - 3)
                    height: bucket.modelData.height
                    anchors.bottom: parent.bottom
                    radius: bucket.counts ? 4 : 0
                    color: bucket.counts ? Theme.secondary : Theme.withAlpha(Theme.onSurface, 0.18)

                    // Square bottom corners under the rounded top.
                    Rectangle {
                        visible: bucket.counts && bar.height > 4
                        width: parent.width
                        height: Math.min(4, parent.height / 2)
                        anchors.bottom: parent.bottom
                        color: parent.color
                    }
                }

                MouseArea {
                    id: hover

                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }

                ToolTip.visible: hover.containsMouse
                ToolTip.text: bucket.modelData.tooltip
                ToolTip.delay: 300
            }
        }
    }

    Item {
        width: 1
        height: 4
    }

    Item {
        objectName: "statsAxisLabels"
        width: root.width
        height: UserProfileStatsCharts.axisRowHeight(root.buckets.length)

        Repeater {
            model: root.buckets

            delegate: AppLabel {
                required property var modelData
                required property int index

                // Centred under its bar, as wide as the bars up to the next label.
                readonly property real startX: 4 + (index + 0.5) * root.columnWidth - width / 2
                x: LayoutMirroring.enabled ? parent.width - startX - width : startX
                visible: index % root.axisLabelStep === 0
                width: Math.max(1, root.axisLabelStep * root.columnWidth - 2)
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData.axisLabel
                font.pixelSize: Theme.minimumTextSize
                maximumLineCount: 1
                color: Theme.hintColor
            }
        }
    }
}
