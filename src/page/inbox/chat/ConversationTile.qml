import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One conversation of the list: the other member's picture with the unread dot, the name, the last
/// message (or its deletion) and, for an own message, its read mark before the time. A card at most 800 px
/// wide, tinted and lifted while unread.
Item {
    id: root

    required property int index
    required property int otherUserId
    required property string username
    required property string avatarUrl
    required property bool unread
    required property string content
    required property bool deleted
    required property bool readMarkShown
    required property bool read
    required property string timeText

    /// The tile was tapped.
    signal tapped(int row)

    implicitHeight: card.height + 8

    ReelmondeElevatedCard {
        id: card

        objectName: "conversationCard"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        width: Math.min(root.width - 24, 800)
        height: row.implicitHeight + 24
        elevation: root.unread ? 2 : 1
        tint: root.unread ? Theme.withAlpha(Theme.primary, 0.3) : "transparent"

        RowLayout {
            id: row

            x: 16
            y: 12
            width: card.width - 32
            spacing: 16

            Item {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 50
                implicitHeight: 50

                UserAvatar {
                    source: root.avatarUrl
                    name: root.username
                    size: 50
                }
                Rectangle {
                    objectName: "unreadDot"
                    visible: root.unread
                    x: parent.width - width + 2
                    y: -2
                    width: 12
                    height: 12
                    radius: 6
                    color: Theme.primary
                    border.width: 2
                    border.color: Theme.surface
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 4

                AppLabel {
                    objectName: "conversationName"
                    Layout.fillWidth: true
                    text: root.username
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    font.weight: root.unread ? Font.Bold : Font.Normal
                }
                AppLabel {
                    objectName: "conversationLastMessage"
                    Layout.fillWidth: true
                    followsWindowDirection: false
                    text: root.deleted ? S.messagesDeleted : root.content
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.italic: root.deleted
                    color: Theme.withAlpha(Theme.onSurface, 0.6)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    AppIcon {
                        objectName: "readMark"
                        visible: root.readMarkShown
                        name: root.read ? "done_all" : "check"
                        size: 16
                        color: root.read ? Theme.tertiary : Theme.hintColor
                    }
                    AppLabel {
                        objectName: "conversationTime"
                        Layout.fillWidth: true
                        text: root.timeText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 12
                        color: Theme.withAlpha(Theme.onSurface, 0.55)
                    }
                }
            }
        }

        TapHandler {
            onTapped: root.tapped(root.index)
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
