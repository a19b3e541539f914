import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// One file group of the contribution card: a group without a name is a plain column of its rows; any other
/// is a card whose header opens and closes it. The open state lives in the card's model under the group's
/// key, so it survives the card's rebuilds.
ColumnLayout {
    id: root

    /// The group ({name, tileKey, initiallyExpanded, rows}).
    required property var group
    required property int groupIndex
    required property LibraryEntryAporteCardModel card
    required property Item cardItem

    readonly property bool named: group.name !== ""
    readonly property bool expanded: {
        card.expansionRevision;
        return card.groupExpanded(group.tileKey, group.initiallyExpanded);
    }

    objectName: "libraryAporteGroup"
    spacing: 10

    // A named group is a card with a header; the rows of a nameless one stand on the card's own ground.
    Rectangle {
        objectName: root.named ? "libraryAporteGroupTile" : "libraryAporteLooseFiles"
        Layout.fillWidth: true
        implicitHeight: tileColumn.implicitHeight
        radius: 10
        color: root.named ? Theme.surfaceContainerHighest : "transparent"
        border.width: root.named ? 1 : 0
        border.color: Theme.cardBorderColor

        ColumnLayout {
            id: tileColumn

            width: parent.width
            spacing: 0

            Item {
                objectName: "libraryAporteGroupHeader"
                Layout.fillWidth: true
                implicitHeight: 48
                visible: root.named

                TapHandler {
                    onTapped: root.card.setGroupExpanded(root.group.tileKey, !root.expanded)
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: chevron.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.group.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: Theme.onSurface
                }
                AppIcon {
                    id: chevron

                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "expand_more"
                    size: 24
                    color: Theme.onSurfaceVariant
                    rotation: root.expanded ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: root.named ? 16 : 0
                Layout.rightMargin: root.named ? 16 : 0
                Layout.bottomMargin: root.named ? 14 : 0
                visible: !root.named || root.expanded
                spacing: 12

                Repeater {
                    model: !root.named || root.expanded ? root.group.rows : []

                    delegate: LibraryEntryAporteFileRow {
                        required property var modelData
                        required property int index

                        Layout.fillWidth: true
                        row: modelData
                        rowIndex: index
                        groupIndex: root.groupIndex
                        card: root.card
                        cardItem: root.cardItem
                    }
                }
            }
        }
    }
}
