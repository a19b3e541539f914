import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// One notification: the unread dot, the title (bold while unread), the message and the date. A card at
/// most 800 px wide, tinted and lifted while unread.
Item {
    id: root

    required property int index
    required property int notificationId
    required property string title
    required property string message
    required property string dateText
    required property bool read

    /// The tile was tapped.
    signal tapped(int row)

    implicitHeight: card.height + 8

    ReelmondeElevatedCard {
        id: card

        objectName: "notificationCard"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        width: Math.min(root.width - 24, 800)
        height: row.implicitHeight + 24
        elevation: root.read ? 1 : 3
        tint: root.read ? "transparent" : Theme.withAlpha(Theme.primary, 0.3)

        RowLayout {
            id: row

            x: 16
            y: 12
            width: card.width - 32
            spacing: 14

            Rectangle {
                objectName: "unreadDot"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 6
                width: 10
                height: 10
                radius: 5
                color: root.read ? "transparent" : Theme.secondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                AppLabel {
                    objectName: "notificationTitle"
                    Layout.fillWidth: true
                    followsWindowDirection: false
                    text: root.title
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: root.read ? Font.Medium : Font.Bold
                }
                AppLabel {
                    objectName: "notificationMessage"
                    Layout.fillWidth: true
                    followsWindowDirection: false
                    visible: text !== ""
                    text: root.message
                    wrapMode: Text.Wrap
                }
                AppLabel {
                    objectName: "notificationDate"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.dateText
                    font.pixelSize: 12
                    color: Theme.withAlpha(Theme.onSurface, 0.6)
                }
            }
        }

        TapHandler {
            onTapped: root.tapped(root.index)
        }
    }
}
