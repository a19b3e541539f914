import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Player
import Reelmonde.Widgets

/// The cast picker: searches for receivers, lists them and connects to the one tapped; while the page casts
/// it opens on the connected panel (Disconnect, or search for another receiver).
ColumnLayout {
    id: root

    /// The player page's cast mode.
    required property PlayerCastMode castMode
    /// The open sheet (set by the sheet).
    property var sheet
    /// The picker's state (read by the tests).
    readonly property CastSheetBodyState picker: picker

    spacing: 0

    CastSheetBodyState {
        id: picker

        castMode: root.castMode
        onCloseRequested: {
            if (root.sheet)
                root.sheet.finish(undefined);
        }
    }

    // The connected panel.
    ColumnLayout {
        objectName: "castConnectedPanel"
        visible: picker.connected && !picker.pickingAnother
        Layout.fillWidth: true
        Layout.margins: 24
        spacing: 8

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "cast_connected"
            size: 48
            color: Theme.secondary
        }
        Text {
            Layout.fillWidth: true
            text: S.castPlayingOn(picker.currentName)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.onSurface
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: picker.currentProtocolLabel
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.onSurfaceVariant
            font.pixelSize: 13
        }
        AppButton {
            objectName: "castPanelDisconnect"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            iconName: "cast"
            text: S.castDisconnect
            onClicked: picker.disconnectCurrent()
        }
        AppButton {
            objectName: "castPanelSearchAgain"
            Layout.alignment: Qt.AlignHCenter
            variant: "text"
            iconName: "refresh"
            text: S.castSearchAgain
            onClicked: picker.startDiscoveringOthers()
        }
    }

    // Searching.
    ColumnLayout {
        objectName: "castSearching"
        visible: picker.searching && !(picker.connected && !picker.pickingAnother)
        Layout.fillWidth: true
        spacing: 12

        ReelmondeTopLinearProgress {
            Layout.fillWidth: true
        }
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 20
            name: "cast"
            size: 48
            color: Theme.onSurfaceVariant
        }
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 28
            text: S.castSearching
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            font.pixelSize: 14
        }
    }

    // The list, its empty hint or its error.
    ColumnLayout {
        objectName: "castList"
        visible: !picker.searching && !(picker.connected && !picker.pickingAnother)
        Layout.fillWidth: true
        spacing: 0

        AppButton {
            objectName: "castBack"
            visible: picker.connected && picker.pickingAnother
            Layout.leftMargin: 8
            variant: "text"
            iconName: "nav_back"
            text: S.back
            onClicked: picker.back()
        }
        Rectangle {
            visible: picker.connected && picker.pickingAnother
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.outlineVariant
        }
        ColumnLayout {
            objectName: "castError"
            visible: picker.error !== ""
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 10

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "error_outline"
                size: 40
                color: Theme.error
            }
            Text {
                objectName: "castErrorText"
                Layout.fillWidth: true
                text: picker.error
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.error
                font.pixelSize: 14
            }
        }
        ColumnLayout {
            objectName: "castNoDevices"
            visible: picker.error === "" && picker.devices.length === 0
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 8

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "tv_off"
                size: 48
                color: Theme.onSurfaceVariant
            }
            Text {
                Layout.fillWidth: true
                text: S.castNoDevices
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: Theme.onSurface
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: S.castNoDevicesHint
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                font.pixelSize: 12
            }
        }
        Repeater {
            model: picker.error === "" ? picker.devices : []

            CastDeviceRow {
                id: row

                required property var modelData
                required property int index

                objectName: "castDevice"
                Layout.fillWidth: true
                name: row.modelData.name
                label: row.modelData.label
                current: row.modelData.current
                connecting: row.modelData.connecting
                interactive: !picker.connecting && !row.modelData.current
                onTapped: picker.tapDevice(row.index)
                onDisconnectClicked: picker.disconnectCurrent()
            }
        }
        AppButton {
            objectName: "castSearchAgain"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            Layout.bottomMargin: 12
            variant: "text"
            iconName: "refresh"
            text: S.castSearchAgain
            onClicked: picker.discover()
        }
    }
}
