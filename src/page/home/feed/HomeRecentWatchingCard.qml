import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A member's playback or logged watch: the poster tile, and under it the member with the time; the
/// member's line opens the member.
LibraryCompactGridTile {
    id: root

    required property var item
    required property int index

    signal openEntryRequested(int index)
    signal openMemberRequested(int index)

    objectName: "homeRecentCard"
    showAporteInfo: false
    titleSuffix: root.item.titleSuffix
    onTapped: root.openEntryRequested(root.index)
    footer: Component {
        MouseArea {
            objectName: "homeRecentMember"
            implicitHeight: memberRow.implicitHeight
            cursorShape: Qt.PointingHandCursor
            onClicked: root.openMemberRequested(root.index)

            RowLayout {
                id: memberRow

                width: parent.width
                spacing: 6

                UserAvatar {
                    size: 24
                    source: root.item.avatarUrl
                    name: root.item.initialName
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    AppLabel {
                        objectName: "homeRecentMemberLabel"
                        Layout.fillWidth: true
                        text: root.item.label
                        color: Theme.secondary
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppLabel {
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.item.timeText
                        color: Theme.hintColor
                        font.pixelSize: 10
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
