import QtQuick
import Reelmonde.Widgets

/// Horizontal bars of a breakdown, one row under the other: the label right-aligned in its column, 8 after
/// it a track with the bar scaled against the largest count, and the count inside the bar's end or just
/// after it. Without a row that counts, the empty text.
Item {
    id: root

    /// The rows: {label, count}, labels as shown.
    property var rows: []
    property string emptyText
    property real labelWidth: 72
    readonly property int maxCount: {
        let max = 0;
        for (const row of root.rows)
            max = Math.max(max, row.count);
        return max;
    }
    readonly property bool empty: root.maxCount < 1

    implicitHeight: root.empty ? hint.implicitHeight : column.implicitHeight

    UserProfileStatsEmptyHint {
        id: hint

        width: root.width
        visible: root.empty
        text: root.emptyText
    }

    Column {
        id: column

        width: root.width
        visible: !root.empty

        Repeater {
            model: root.empty ? [] : root.rows

            delegate: Item {
                id: row

                required property var modelData
                readonly property real areaWidth: Math.max(0, row.width - root.labelWidth - 8)
                readonly property var bar: UserProfileStatsCharts.breakdownBar(row.modelData.count, root.maxCount,
                                                                               row.areaWidth)

                objectName: "statsBreakdownRow"
                width: column.width
                height: 22 + 5

                // Anchors, not x, so that the columns change sides right to left.
                AppLabel {
                    objectName: "statsBreakdownLabel"
                    anchors.left: parent.left
                    width: root.labelWidth
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.label
                    font.pixelSize: 12
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }

                Item {
                    anchors.left: parent.left
                    anchors.leftMargin: root.labelWidth + 8
                    width: row.areaWidth
                    height: 22

                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        color: Theme.withAlpha(Theme.onSurface, Theme.dark ? 0.1 : 0.06)
                    }

                    Rectangle {
                        objectName: "statsBreakdownBar"
                        visible: row.bar.hasBar
                        anchors.left: parent.left
                        width: row.bar.barWidth
                        height: parent.height
                        radius: 4
                        color: Theme.secondary
                    }

                    AppLabel {
                        objectName: "statsBreakdownCount"
                        visible: row.bar.hasBar
                        readonly property real startX: row.bar.numberInside ? row.bar.numberEdge - implicitWidth
                                                                            : row.bar.numberEdge
                        x: LayoutMirroring.enabled ? parent.width - startX - implicitWidth : startX
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(row.modelData.count)
                        font.pixelSize: 11
                        font.weight: Font.ExtraBold
                        color: row.bar.numberInside ? Theme.onSecondary : Theme.secondary
                    }
                }
            }
        }
    }
}
