import QtQuick
import QtQuick.Layouts
import Reelmonde.Pages.Settings
import Reelmonde.Widgets

/// One card of the server list: an icon, a title with detail lines below it and, for a server, its status.
Rectangle {
    id: root

    /// Icon name of the kit's set.
    property string iconName
    /// Tint of the icon.
    property color iconColor: Theme.mediaServerAccent
    /// The first line.
    property string heading
    /// Bold heading (a server's name) or a plain one (the empty card's message).
    property bool emphasised: true
    /// Detail lines below the heading, in the muted text colour.
    property var lines: []
    /// A MediaServerStatusModel status; below 0 shows none.
    property int serverStatus: -1
    /// The status in words; empty without a status.
    readonly property string statusLabel: serverStatus >= 0 ? indicator.label : ""

    implicitHeight: content.implicitHeight + 32
    radius: Theme.panelRadius
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor

    RowLayout {
        id: content

        x: 16
        y: 16
        width: root.width - 32
        spacing: 16

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: root.iconName
            color: root.iconColor
            size: 24
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            AppLabel {
                objectName: "mediaServerCardTitle"
                Layout.fillWidth: true
                text: root.heading
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.weight: root.emphasised ? Font.Bold : Font.Normal
            }
            Repeater {
                model: root.lines

                AppLabel {
                    required property string modelData

                    objectName: "mediaServerCardDetail"
                    Layout.fillWidth: true
                    text: modelData
                    wrapMode: Text.Wrap
                    lineHeight: 1.35
                    font.pixelSize: 15
                    opacity: 0.66
                }
            }
        }
        MediaServerStatusIndicator {
            id: indicator

            visible: root.serverStatus >= 0
            Layout.alignment: Qt.AlignVCenter
            status: root.serverStatus
        }
    }
}
