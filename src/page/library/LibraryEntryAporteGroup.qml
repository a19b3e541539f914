import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Library

/// One file group of the contribution card: a group without a name is a plain column of its rows; any other
/// is a card whose header opens and closes it. The open state lives in the card's model under the group's
/// key, so it survives the card's rebuilds.
ColumnLayout {
    id: root

    /// The group ({name, tileKey, initiallyExpanded, rows}).
    required property var group
    required property int groupIndex
    required property LibraryEntryAporteCardModel card

    readonly property bool named: group.name !== ""
    readonly property bool expanded: {
        card.expansionRevision;
        return card.groupExpanded(group.tileKey, group.initiallyExpanded);
    }

    objectName: "libraryAporteGroup"
    spacing: 10

    component FileRows: Repeater {
        model: root.group.rows

        delegate: LibraryEntryAporteFileRow {
            required property var modelData
            required property int index

            Layout.fillWidth: true
            row: modelData
            rowIndex: index
            groupIndex: root.groupIndex
            card: root.card
        }
    }

    FileRows {
        model: root.named ? [] : root.group.rows
    }

    Rectangle {
        objectName: "libraryAporteGroupTile"
        Layout.fillWidth: true
        visible: root.named
        implicitHeight: tileColumn.implicitHeight
        radius: 10
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor

        ColumnLayout {
            id: tileColumn

            width: parent.width
            spacing: 0

            Item {
                objectName: "libraryAporteGroupHeader"
                Layout.fillWidth: true
                implicitHeight: 48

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
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 14
                visible: root.expanded
                spacing: 12

                FileRows {
                    model: root.named && root.expanded ? root.group.rows : []
                }
            }
        }
    }
}
