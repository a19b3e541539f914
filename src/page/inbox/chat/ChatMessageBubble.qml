import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One message of the chat: own messages on the trailing side in the primary colour, the other member's
/// on the leading side; a deleted one shows its mark instead of the text. All corners are round except
/// the bottom one on the sender's side. A long press (or a right click) on an own message that is not
/// deleted asks for the message menu.
Item {
    id: root

    required property int messageId
    required property string text
    required property bool own
    required property bool deleted
    required property bool edited
    required property bool read
    required property string timeText
    required property bool menuEnabled
    /// One to three emoji and nothing else: shown large, as a reaction.
    required property bool emojiOnly
    /// Widest a bubble may be (72 % of the window).
    property real maxBubbleWidth: 300
    readonly property color bubbleColor: deleted ? Theme.chatDeletedBubbleColor : own ? Theme.chatOwnBubbleColor : Theme.chatBubbleColor
    readonly property color textColor: own && !deleted ? Theme.onPrimary : Theme.onSurface
    /// Time, edited and unread marks: dimmed text.
    readonly property color metaColor: own && !deleted ? Theme.chatOwnMetaColor : Theme.withAlpha(Theme.onSurface, 0.6)
    /// The sender's corner is on the right for own messages, mirrored for right-to-left languages.
    readonly property bool tailOnRight: own !== LayoutMirroring.enabled

    signal menuRequested(int messageId)

    objectName: "messageBubble"
    implicitHeight: bubble.height + 6
    width: ListView.view ? ListView.view.width : implicitWidth

    Rectangle {
        id: bubble

        objectName: "messageBubbleBackground"
        // Placed by x, not by anchors: a reused delegate that switched sender would hold both anchors for a
        // moment, stretch across the row and keep that width.
        x: root.tailOnRight ? root.width - width - 12 : 12
        y: 3
        // The text's natural width rounded up, with a pixel to spare: a width cut to the fraction would
        // wrap a short message (or a lone emoji) onto a second line.
        width: Math.min(root.maxBubbleWidth, Math.ceil(Math.max(body.implicitWidth, footer.implicitWidth)) + 25)
        height: column.implicitHeight + 16
        radius: 16
        color: root.bubbleColor

        // The sender's corner: a small square whose own corner has the radius of 4.
        Rectangle {
            width: 16
            height: 16
            radius: 4
            color: root.bubbleColor
            anchors.bottom: parent.bottom
            x: root.tailOnRight ? parent.width - width : 0
        }

        ColumnLayout {
            id: column

            x: 12
            y: 8
            width: bubble.width - 24
            spacing: 4

            AppLabel {
                id: body

                objectName: "messageText"
                Layout.fillWidth: true
                followsWindowDirection: root.deleted
                text: root.deleted ? S.messagesDeleted : root.text
                wrapMode: Text.Wrap
                font.pixelSize: root.emojiOnly ? 34 : 15
                font.italic: root.deleted
                color: root.textColor
                opacity: root.deleted ? 0.55 : 1
            }

            RowLayout {
                id: footer

                Layout.alignment: Qt.AlignRight
                spacing: 4

                AppLabel {
                    objectName: "messageTime"
                    text: root.timeText
                    font.pixelSize: 11
                    color: root.metaColor
                }
                AppLabel {
                    objectName: "messageEditedMark"
                    visible: root.edited
                    text: S.messagesEdited
                    font.pixelSize: 11
                    font.italic: true
                    color: root.metaColor
                }
                AppIcon {
                    objectName: root.read ? "messageReadMark" : "messageUnreadMark"
                    visible: root.own && !root.deleted
                    name: root.read ? "done_all" : "check"
                    size: 14
                    color: root.read ? Theme.chatReadMarkColor : root.metaColor
                }
            }
        }

        TapHandler {
            enabled: root.menuEnabled
            acceptedButtons: Qt.LeftButton
            onLongPressed: root.menuRequested(root.messageId)
        }
        TapHandler {
            enabled: root.menuEnabled
            acceptedButtons: Qt.RightButton
            onTapped: root.menuRequested(root.messageId)
        }
    }
}
