import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The one card that tells the member a part of the entry could not be loaded for want of a connection.
Rectangle {
    id: root

    objectName: "libraryEntryNetworkNotice"
    implicitHeight: row.implicitHeight + 32
    radius: Theme.panelRadius
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "wifi_off"
            size: 32
            color: Theme.tertiary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            AppLabel {
                Layout.fillWidth: true
                text: S.errorApiNetwork
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
            }
            AppLabel {
                Layout.fillWidth: true
                text: S.libraryEntryNetworkSectionsHint
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
        }
    }
}
