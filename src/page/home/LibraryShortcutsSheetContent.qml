import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// The narrow layout's library shortcuts sheet: the twelve shortcuts, with a divider under "All". A tap
/// closes the sheet first, then shows the library with the shortcut's query.
ColumnLayout {
    id: root

    required property HomeShell shell
    /// The sheet this content stands in; set by the sheet.
    property var sheet

    spacing: 0

    Repeater {
        model: root.shell.libraryShortcuts

        ColumnLayout {
            id: row

            required property var modelData
            required property int index

            Layout.fillWidth: true
            spacing: 0

            Rectangle {
                visible: row.index === 1
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 3
                implicitHeight: 1
                color: Theme.cardBorderColor
            }
            ItemDelegate {
                objectName: "libraryShortcutTile_" + row.index
                Layout.fillWidth: true
                implicitHeight: 40
                leftPadding: row.modelData.indented ? 28 : 12
                contentItem: AppLabel {
                    text: S[row.modelData.labelKey]
                    font.pixelSize: row.modelData.indented ? 13.5 : 14.5
                    font.weight: row.modelData.indented ? Font.Normal : Font.Medium
                    elide: Text.ElideRight
                }
                onClicked: {
                    if (root.sheet)
                        root.sheet.finish(undefined);
                    root.shell.selectLibraryShortcut(row.index);
                }
            }
        }
    }
    // Room under the last row, so it does not touch the window's edge.
    Item {
        implicitHeight: 8
    }
}
