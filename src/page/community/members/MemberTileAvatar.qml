import QtQuick
import Reelmonde.Widgets

/// A member's picture in the directory: the avatar with its presence dot, the country's flag at the top
/// start and the rank emblem at the top end. The avatar's own tap is off: the whole tile opens the profile.
Item {
    id: root

    required property string avatarUrl
    required property string name
    required property bool online
    /// Flag emoji; empty for none.
    required property string flag
    /// One of the six ladder slugs; empty for no emblem.
    required property string rankSlug

    implicitWidth: 96
    implicitHeight: width

    UserAvatar {
        objectName: "memberAvatar"
        anchors.fill: parent
        size: root.width
        source: root.avatarUrl
        name: root.name
        online: root.online
        tappable: false
    }

    AppLabel {
        objectName: "memberFlag"
        anchors.left: parent.left
        anchors.top: parent.top
        visible: root.flag !== ""
        text: root.flag
        font.pixelSize: 22
    }

    RankBadge {
        objectName: "memberRankBadge"
        anchors.right: parent.right
        anchors.top: parent.top
        width: 40
        visible: root.rankSlug !== ""
        rankSlug: root.rankSlug
    }
}
