import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The signed-in member's own card at the head of the home feed: avatar, name, current tickets and rank
/// emblem; a tap leads to the member's own profile. It shows the member it is given as it stands.
ItemDelegate {
    id: root

    /// The member (a ReelmondeUser).
    required property var member
    /// The trimmed display name, or the user name when that is empty.
    readonly property string shownName: {
        const display = (root.member.displayName || "").trim();
        return display !== "" ? display : root.member.username;
    }
    readonly property string rank: (root.member.rankSlug || "").trim().toLowerCase()

    objectName: "homeProfileShortcutCard"
    padding: 8
    clip: true
    background: Rectangle {
        radius: Theme.radius
        color: root.hovered ? Theme.hoverColor : Theme.cardColor
        border.color: Theme.cardBorderColor
        border.width: 1
    }

    contentItem: RowLayout {
        spacing: 0

        UserAvatar {
            Layout.alignment: Qt.AlignVCenter
            size: 60
            source: root.member.avatarUrl
            name: root.member.username
        }
        Item {
            implicitWidth: 10
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            AppLabel {
                objectName: "homeProfileShortcutName"
                Layout.fillWidth: true
                text: root.shownName
                font.pixelSize: 22
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            AppLabel {
                objectName: "homeProfileShortcutTickets"
                Layout.fillWidth: true
                text: root.member.ticketsCurrent + " " + S.ticketsSystemTicketsTitle
                font.pixelSize: 14
                color: Theme.withAlpha(Theme.onSurface, 0.75)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item {
            visible: root.rank !== ""
            implicitWidth: 8
        }
        RankBadge {
            objectName: "homeProfileShortcutRank"
            Layout.preferredWidth: 72
            visible: root.rank !== ""
            rankSlug: root.rank
        }
        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron_right"
            color: Theme.withAlpha(Theme.onSurface, 0.5)
        }
    }
}
