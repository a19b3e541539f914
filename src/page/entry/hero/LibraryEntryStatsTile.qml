import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// One tile of the stats row: the icon (a spinner while busy) in the tile's colour with its tooltip, the
/// label under it and, when the tile has one, the count. Icon and count each have their own tap.
Item {
    id: root

    /// The tile as the stats row's model gives it: {key, label, hasCount, count, active, color, icon, busy,
    /// tooltip}.
    required property var tile
    /// The icon's and the count's actions have something to do.
    property bool iconEnabled: true
    property bool countEnabled: true
    /// The member is in the tile's group; the tile waits for an answer.
    readonly property bool active: tile.active
    readonly property bool busy: tile.busy

    signal iconTapped
    signal countTapped

    objectName: "statsTile_" + tile.key
    implicitWidth: Math.max(64, label.implicitWidth)
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: parent.width
        spacing: 2

        Item {
            id: iconArea

            objectName: "statsTileIcon_" + root.tile.key
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 30

            AppSpinner {
                anchors.centerIn: parent
                width: 22
                height: 22
                strokeWidth: 2
                color: root.tile.color
                visible: root.tile.busy
            }
            AppIcon {
                anchors.centerIn: parent
                size: 22
                name: root.tile.icon
                color: root.tile.color
                visible: !root.tile.busy
            }
            HoverHandler {
                id: iconHover

                cursorShape: root.iconEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
            TapHandler {
                enabled: root.iconEnabled
                onTapped: root.iconTapped()
            }
            ToolTip.visible: iconHover.hovered && root.tile.tooltip !== ""
            ToolTip.text: root.tile.tooltip
            ToolTip.delay: 500
            Accessible.role: Accessible.Button
            Accessible.name: root.tile.tooltip
        }

        Text {
            id: label

            width: parent.width
            text: root.tile.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.primaryFixed
        }

        Text {
            objectName: "statsTileCount_" + root.tile.key
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.tile.hasCount
            text: String(root.tile.count)
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.ExtraBold
            color: Theme.primaryFixed

            HoverHandler {
                cursorShape: root.countEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
            TapHandler {
                enabled: root.countEnabled
                onTapped: root.countTapped()
            }
        }
    }
}
