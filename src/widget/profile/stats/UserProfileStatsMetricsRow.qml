import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A row of counters sharing the width equally, with a faint divider between neighbours; every cell takes
/// the tallest cell's height and centres its icon, value and label. Four items or more make a compact row.
Item {
    id: root

    /// The items: {value, label, icon} (icon and label may be empty).
    property var items: []
    readonly property bool compact: UserProfileStatsCharts.metricsCompact(root.items.length)
    readonly property real cellWidth: root.items.length > 0 ? (root.width - (root.items.length - 1)) / root.items.length : 0
    readonly property real cellPadding: root.compact ? 2 : 4
    readonly property real tallest: {
        let height = 0;
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i);
            if (cell)
                height = Math.max(height, cell.contentHeight);
        }
        return height;
    }

    implicitHeight: root.tallest

    Repeater {
        id: cells

        model: root.items

        delegate: Item {
            id: cell

            required property var modelData
            required property int index
            readonly property real contentHeight: content.implicitHeight * content.scale

            objectName: "statsMetric"
            readonly property real startX: cell.index * (root.cellWidth + 1)
            x: LayoutMirroring.enabled ? root.width - startX - width : startX
            width: root.cellWidth
            height: root.height

            Rectangle {
                visible: cell.index > 0
                // The rule stands between a cell and the one before it, on the start side.
                x: LayoutMirroring.enabled ? parent.width : -1
                width: 1
                height: parent.height
                color: Theme.withAlpha(Theme.outlineVariant, 0.45)
            }

            ColumnLayout {
                id: content

                readonly property real innerWidth: Math.max(0, cell.width - 2 * root.cellPadding)

                anchors.centerIn: parent
                width: content.innerWidth
                spacing: 0

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: root.compact ? 2 : 4
                    visible: cell.modelData.icon !== ""
                    name: cell.modelData.icon
                    size: root.compact ? 17 : 20
                    color: Theme.statsAccentColor
                }

                AppLabel {
                    objectName: "statsMetricValue"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.modelData.value
                    font.pixelSize: root.compact ? 18 : 22
                    font.weight: Font.ExtraBold
                    lineHeight: 1.05
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Theme.minimumTextSize
                }

                AppLabel {
                    objectName: "statsMetricLabel"
                    Layout.fillWidth: true
                    Layout.topMargin: root.compact ? 2 : 3
                    visible: cell.modelData.label !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.modelData.label
                    font.pixelSize: root.compact ? 10 : 12
                    color: Theme.hintColor
                    wrapMode: Text.Wrap
                    maximumLineCount: root.compact ? 6 : 4
                    elide: Text.ElideRight
                }
            }
        }
    }
}
