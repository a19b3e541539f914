import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Community

/// The directory's applied filters as compact chips that wrap onto further lines. A chip opens the filter
/// sheet; its cross clears that one filter.
Flow {
    id: root

    required property MembersListController controller

    /// A chip's body was pressed.
    signal filtersRequested

    objectName: "membersChips"
    spacing: 8

    Repeater {
        model: root.controller.chips

        delegate: Rectangle {
            id: chip

            required property var modelData

            objectName: "membersChip"
            readonly property string label: modelData.label
            width: Math.min(chipRow.implicitWidth + 16, root.width)
            height: 30
            radius: 15
            color: chipArea.containsMouse ? Theme.hoverColor : Theme.secondaryContainer
            border.width: 1
            border.color: Theme.cardBorderColor

            MouseArea {
                id: chipArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.filtersRequested()
            }
            RowLayout {
                id: chipRow

                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 6

                AppLabel {
                    visible: chip.modelData.flag !== ""
                    text: chip.modelData.flag
                    font.pixelSize: 14
                }
                AppLabel {
                    objectName: "membersChipLabel"
                    Layout.fillWidth: true
                    Layout.maximumWidth: root.width - 64
                    text: chip.label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: Theme.onSecondaryContainer
                }
                AppButton {
                    objectName: "membersChipDelete"
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    leftPadding: 2
                    rightPadding: 2
                    topPadding: 2
                    bottomPadding: 2
                    variant: "text"
                    iconName: "close"
                    iconSize: 15
                    foregroundOverride: Theme.onSecondaryContainer
                    onClicked: root.controller.removeChip(chip.modelData.kind)
                }
            }
        }
    }
}
