import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One card of the lists panel: the list's icon, its name with the entry count, its description, and on
/// one's own custom lists the edit and delete buttons.
ReelmondeElevatedCard {
    id: root

    required property int index
    required property string name
    required property string description
    required property string countText
    required property string iconName
    required property var iconColor
    required property string iconTooltip
    required property bool threeLine
    required property bool editable

    signal openRequested
    signal editRequested
    signal deleteRequested

    objectName: "listCard"
    implicitHeight: Math.max(root.threeLine ? 88 : 64, row.implicitHeight + 24)

    MouseArea {
        objectName: "listCardTap"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.openRequested()
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 16

        AppIcon {
            objectName: "listIcon"
            Layout.alignment: Qt.AlignVCenter
            name: root.iconName
            color: root.iconColor !== undefined && root.iconColor !== null ? root.iconColor : Theme.onSurface

            HoverHandler {
                id: iconHover
            }
            ToolTip.visible: iconHover.hovered && root.iconTooltip !== ""
            ToolTip.text: root.iconTooltip
            ToolTip.delay: 500
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                AppLabel {
                    objectName: "listName"
                    Layout.alignment: Qt.AlignBaseline
                    Layout.fillWidth: implicitWidth > parent.width - count.implicitWidth - 6
                    Layout.maximumWidth: parent.width - count.implicitWidth - 6
                    text: root.name
                    // A member's own words read in their own direction.
                    followsWindowDirection: false
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                AppLabel {
                    id: count

                    objectName: "listCount"
                    Layout.alignment: Qt.AlignBaseline
                    text: root.countText
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: Theme.hintColor
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            AppLabel {
                objectName: "listDescription"
                visible: root.description !== ""
                Layout.fillWidth: true
                text: root.description
                followsWindowDirection: false
                font.pixelSize: 13
                color: Theme.hintColor
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }

        AppIconAction {
            objectName: "editListButton"
            visible: root.editable
            Layout.alignment: Qt.AlignVCenter
            iconName: "edit"
            tooltip: S.userListsEditTitle
            onClicked: root.editRequested()
        }

        AppIconAction {
            objectName: "deleteListButton"
            visible: root.editable
            Layout.alignment: Qt.AlignVCenter
            iconName: "delete"
            tooltip: S.buttonDelete
            foregroundOverride: Theme.error
            onClicked: root.deleteRequested()
        }
    }
}
