import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The viewer's lists that hold an entry, as a column of small coloured badges in badge order, each with
/// its tooltip. Draws nothing without keys.
Column {
    id: root

    /// The entry's list keys.
    property var listKeys: []
    /// Edge of each icon: 13 on tiles, 11 on list rows.
    property real iconSize: 13

    spacing: 2
    visible: badgeRepeater.count > 0

    Repeater {
        id: badgeRepeater

        model: LibraryEntryListBadges.badges(root.listKeys, Theme.secondary)

        delegate: Item {
            id: badge

            required property var modelData

            objectName: "listBadge_" + modelData.key
            width: root.iconSize + 6
            height: root.iconSize + 6

            Rectangle {
                anchors.fill: parent
                radius: 4
                color: Theme.shadowColor
                opacity: 0.62
            }

            AppIcon {
                anchors.centerIn: parent
                name: badge.modelData.icon
                size: root.iconSize
                color: badge.modelData.color
            }

            HoverHandler {
                id: badgeHover
            }

            ToolTip.visible: badgeHover.hovered
            ToolTip.text: badge.modelData.tooltip
            ToolTip.delay: 400
        }
    }
}
