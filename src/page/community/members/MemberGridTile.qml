import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A member as a portrait tile of the directory's grid: the picture on top, the name under it (scaled down
/// to fit) and, among soulmates, the affinity line. A tap anywhere opens the profile.
Item {
    id: root

    required property int memberIndex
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

    objectName: "memberGridTile"

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: Theme.radius
        color: hover.hovered ? Theme.hoverColor : "transparent"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        MemberTileAvatar {
            Layout.fillWidth: true
            Layout.preferredHeight: width
            avatarUrl: root.avatarUrl
            name: root.username
            online: root.online
            flag: root.flag
            rankSlug: root.rankSlug
        }

        AppLabel {
            objectName: "memberName"
            Layout.fillWidth: true
            Layout.fillHeight: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            text: root.name
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            fontSizeMode: Text.Fit
            minimumPixelSize: Theme.minimumTextSize
            font.pixelSize: 13
            font.weight: Font.DemiBold
            lineHeight: 1.0
        }

        AppLabel {
            objectName: "memberSoulmateLine"
            Layout.fillWidth: true
            visible: root.showSoulmateLine && root.soulmateLine !== ""
            horizontalAlignment: Text.AlignHCenter
            text: root.soulmateLine
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.minimumTextSize
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Theme.withAlpha(Theme.onSurface, 0.75)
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
