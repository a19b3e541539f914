import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Inbox

/// The emoji panel under the chat's input row: a row of group tabs (recently used first) over a grid of
/// the group's emoji. Choosing one reports it through `picked`.
Rectangle {
    id: root

    /// Emoji per row.
    property int columns: 9

    signal picked(string emoji)

    objectName: "emojiPanel"
    implicitHeight: 280
    color: Theme.surface

    EmojiPanelModel {
        id: emojiModel

        recents: EmojiRecents
        Component.onCompleted: tab = EmojiRecents.emoji.length > 0 ? 0 : 1
    }

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.cardBorderColor
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 1
        spacing: 0

        Row {
            id: tabRow

            Layout.fillWidth: true
            Layout.preferredHeight: 44

            Repeater {
                model: emojiModel.tabs

                AbstractButton {
                    id: tabButton

                    required property var modelData
                    required property int index
                    readonly property bool current: emojiModel.tab === index

                    objectName: "emojiTab" + index
                    width: tabRow.width / emojiModel.tabs.length
                    height: tabRow.height
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    onClicked: emojiModel.tab = index
                    ToolTip.visible: hovered && modelData.name !== ""
                    ToolTip.text: modelData.name
                    ToolTip.delay: 500

                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            visible: tabButton.modelData.emoji === ""
                            name: "history"
                            size: 22
                            color: tabButton.current ? Theme.secondary : Theme.withAlpha(Theme.onSurface, 0.6)
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: tabButton.modelData.emoji !== ""
                            text: tabButton.modelData.emoji
                            textFormat: Text.PlainText
                            font.family: "Noto Color Emoji"
                            font.pixelSize: 20
                            opacity: tabButton.current ? 1 : 0.55
                        }
                    }
                    background: Rectangle {
                        color: tabButton.hovered ? Theme.withAlpha(Theme.hoverColor, 0.5) : "transparent"

                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            color: Theme.secondary
                            visible: tabButton.current
                        }
                    }
                }
            }
        }

        GridView {
            id: grid

            objectName: "emojiGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // Another model per tab: the grid lets go of its cells before it takes the next one.
            model: emojiModel.current
            // Never narrower than an emoji, so a grid not laid out yet makes no flood of cells.
            cellWidth: Math.max(24, width / root.columns)
            cellHeight: Math.min(cellWidth, 48)
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: AbstractButton {
                id: cell

                required property string emoji
                required property string name

                objectName: "emojiCell"
                width: grid.cellWidth
                height: grid.cellHeight
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                onClicked: root.picked(emoji)
                ToolTip.visible: hovered
                ToolTip.text: name
                ToolTip.delay: 600

                contentItem: Text {
                    text: cell.emoji
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: "Noto Color Emoji"
                    font.pixelSize: Math.min(32, Math.floor(cell.height * 0.66))
                }
                background: Rectangle {
                    radius: Theme.radius
                    color: cell.hovered ? Theme.withAlpha(Theme.hoverColor, 0.6) : "transparent"
                }
            }
        }
    }
}
