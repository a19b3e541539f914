import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The viewer's own place on the leaderboard, above the podium: the place, the picture, the name and the
/// amount, outlined in the accent colour. A tap opens the viewer's profile.
Rectangle {
    id: root

    /// {rankText, value, displayName, avatarUrl}.
    property var entry: ({})
    /// The leaderboard's accent colour.
    property color accent: Theme.statsAccentColor

    signal tapped

    implicitHeight: row.implicitHeight + 16
    radius: 12
    color: Theme.surface
    border.width: 1.5
    border.color: root.accent
    antialiasing: true

    Behavior on implicitHeight {
        NumberAnimation {
            duration: 200
        }
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        AppLabel {
            objectName: "rankingBannerPlace"
            text: root.entry.rankText || ""
            color: root.accent
            font.bold: true
        }

        UserAvatar {
            size: 32
            source: root.entry.avatarUrl || ""
            name: root.entry.displayName || ""
        }

        AppLabel {
            objectName: "rankingBannerName"
            Layout.fillWidth: true
            Layout.rightMargin: -2
            text: root.entry.displayName || ""
            followsWindowDirection: false
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        AppLabel {
            objectName: "rankingBannerValue"
            text: root.entry.value || ""
            color: root.accent
            font.bold: true
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.tapped()
    }
}
