import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The body of the media information sheet: a spinner while the rows are pending, the empty state when
/// there are none, else the rows (label on the start side, value on the end side) with thin dividers.
Item {
    id: root

    /// The sheet's state (MediaInfoSheetState).
    property MediaInfoSheetState sheetState

    objectName: "mediaInfoSheetContent"
    // As tall as its rows: the sheet sizes itself to them and scrolls when they are more than it holds.
    implicitHeight: list.visible ? list.contentHeight + 2 * list.anchors.margins : 240

    AppSpinner {
        objectName: "mediaInfoPending"
        anchors.centerIn: parent
        visible: root.sheetState !== null && root.sheetState.pending
    }

    EmptyDataWidget {
        objectName: "mediaInfoEmpty"
        anchors.fill: parent
        visible: root.sheetState !== null && !root.sheetState.pending && root.sheetState.rows.length === 0
        iconName: "info"
        title: S.folderBrowserMetadataError
    }

    ListView {
        id: list

        objectName: "mediaInfoRows"
        anchors.fill: parent
        anchors.margins: 8
        visible: root.sheetState !== null && !root.sheetState.pending && root.sheetState.rows.length > 0
        model: root.sheetState ? root.sheetState.rows : []
        // The sheet scrolls.
        interactive: false

        delegate: Item {
            id: row

            required property var modelData
            required property int index

            objectName: "mediaInfoRow"
            width: ListView.view.width
            height: line.implicitHeight + 20 + (row.index > 0 ? 1 : 0)

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                visible: row.index > 0
                color: Theme.withAlpha(Theme.outlineVariant, 0.5)
            }

            RowLayout {
                id: line

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                spacing: 16

                Text {
                    objectName: "mediaInfoLabel"
                    Layout.preferredWidth: (line.width - line.spacing) * 2 / 5
                    Layout.alignment: Qt.AlignTop
                    text: row.modelData.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.onSurfaceVariant
                    font.pixelSize: 13
                    lineHeight: 1.2
                }
                Text {
                    objectName: "mediaInfoValue"
                    Layout.preferredWidth: (line.width - line.spacing) * 3 / 5
                    Layout.alignment: Qt.AlignTop
                    text: row.modelData.value
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    color: Theme.onSurface
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    lineHeight: 1.2
                }
            }
        }
    }
}
