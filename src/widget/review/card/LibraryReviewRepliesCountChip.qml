import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// The replies count of a root review ("3 replies"); tappable only when `tappable`.
Rectangle {
    id: root

    /// Replies on the site.
    property int count
    /// A tap opens the thread.
    property bool tappable: false

    /// The chip was tapped.
    signal tapped

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 4
    radius: 8
    color: chipTap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.4)
                           : Theme.withAlpha(Theme.surfaceContainerHighest, chipHover.hovered ? 0.8 : 0.5)

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 4

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chat_bubble"
            size: 12
            color: Theme.onSurfaceVariant
        }

        AppLabel {
            objectName: "repliesCountLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: S.reviewsRepliesCount(root.count)
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Theme.onSurfaceVariant
        }
    }

    TapHandler {
        id: chipTap

        enabled: root.tappable
        onTapped: root.tapped()
    }

    HoverHandler {
        id: chipHover

        enabled: root.tappable
        cursorShape: Qt.PointingHandCursor
    }
}
