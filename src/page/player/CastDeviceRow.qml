import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One receiver of the cast picker: its icon, name and protocol (or "Connected"), a spinner while it
/// connects, Disconnect when the page casts to it.
ItemDelegate {
    id: root

    /// The receiver's name.
    property string name
    /// Its protocol label, or "Connected".
    property string label
    /// The page casts to it.
    property bool current: false
    /// The connection to it runs.
    property bool connecting: false
    /// A tap connects to it.
    property bool interactive: true

    /// A tap while it reacts.
    signal tapped
    /// Its Disconnect button.
    signal disconnectClicked

    implicitHeight: 64
    hoverEnabled: root.interactive
    leftPadding: 20
    rightPadding: 16
    onClicked: {
        if (root.interactive)
            root.tapped();
    }
    background: Rectangle {
        color: root.interactive && (root.hovered || root.down) ? Theme.hoverColor : "transparent"
    }
    contentItem: RowLayout {
        spacing: 16

        AppIcon {
            name: root.current ? "cast_connected" : "tv"
            size: 24
            color: root.current ? Theme.secondary : Theme.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "castDeviceName"
                Layout.fillWidth: true
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.onSurface
                font.pixelSize: 15
            }
            Text {
                objectName: "castDeviceLabel"
                Layout.fillWidth: true
                text: root.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: root.current ? Theme.secondary : Theme.onSurfaceVariant
                font.pixelSize: 12
            }
        }
        AppSpinner {
            objectName: "castDeviceSpinner"
            visible: root.connecting
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
        }
        AppButton {
            objectName: "castDeviceDisconnect"
            visible: root.current && !root.connecting
            variant: "outlined"
            topPadding: 6
            bottomPadding: 6
            implicitHeight: 32
            text: S.castDisconnect
            onClicked: root.disconnectClicked()
        }
    }
}
