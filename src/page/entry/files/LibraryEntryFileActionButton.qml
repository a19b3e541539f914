import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// Play or Download of one file: its label over a small second line ("Free", or a ticket and the price),
/// faint while the member may not (a press then only says why), in the free-action style for a file the
/// member already paid for.
AppButton {
    id: root

    /// The action as LibraryEntryFileAction::toMap gives it.
    required property var fileAction

    variant: root.fileAction.freeStyle ? "free" : "raised"
    enabled: root.fileAction.enabled
    opacity: root.fileAction.opaque ? 1 : 0.6
    text: root.fileAction.label
    // One width for the buttons of every row, so that they stand in columns.
    implicitWidth: Math.max(144, implicitContentWidth + leftPadding + rightPadding)
    topPadding: root.fileAction.secondLine !== "" ? 6 : 12
    bottomPadding: topPadding
    ToolTip.visible: hovered && root.fileAction.tooltip !== ""
    ToolTip.text: root.fileAction.tooltip
    ToolTip.delay: 400

    contentItem: RowLayout {
        spacing: 8

        // Centred in the button's common width.
        Item {
            Layout.fillWidth: true
        }
        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: root.iconSize
            color: root.foreground
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 0

            Text {
                objectName: "fileActionLabel"
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.foreground
            }
            RowLayout {
                visible: root.fileAction.secondLine !== ""
                spacing: 3

                AppIcon {
                    visible: root.fileAction.secondLineIsPrice
                    name: "ticket"
                    size: 12
                    color: root.foreground
                }
                Text {
                    objectName: "fileActionSecondLine"
                    text: root.fileAction.secondLine
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: root.foreground
                }
            }
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
