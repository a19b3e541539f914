import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A member as a card of the directory's list: the picture at the start, then the name, the affinity line
/// among soulmates and the activity counters. A tap anywhere opens the profile.
Rectangle {
    id: root

    required property int memberIndex
    required property var member
    required property string avatarUrl
    required property string username
    required property string name
    required property bool online
    required property string flag
    required property string rankSlug
    required property string soulmateLine
    /// The soulmates scope shows the affinity line.
    property bool showSoulmateLine: false

    signal tapped(int index)

    objectName: "memberListCard"
    radius: Theme.radius
    color: hover.hovered ? Theme.hoverColor : Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor
    clip: true

    MemberTileAvatar {
        id: avatar

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
        width: root.height - 8
        avatarUrl: root.avatarUrl
        name: root.username
        online: root.online
        flag: root.flag
        rankSlug: root.rankSlug
    }

    ColumnLayout {
        anchors.left: avatar.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 0

        AppLabel {
            objectName: "memberName"
            Layout.fillWidth: true
            text: root.name
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.DemiBold
            lineHeight: 1.0
        }
        Item {
            Layout.fillHeight: true
        }
        AppLabel {
            objectName: "memberSoulmateLine"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            visible: root.showSoulmateLine && root.soulmateLine !== ""
            text: root.soulmateLine
            maximumLineCount: 1
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.withAlpha(Theme.onSurface, 0.75)
        }
        UserActivityStatsRow {
            Layout.fillWidth: true
            Layout.maximumHeight: implicitHeight
            clip: true
            member: root.member
            chipSpacing: 12
            lineSpacing: 4
            iconSize: 14
            textSize: 12
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.tapped(root.memberIndex)
    }
}
