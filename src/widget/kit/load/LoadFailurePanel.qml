import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The failure of a page's or a sheet's wait for the site: its text and, unless the failure rules it out, a
/// retry button.
Item {
    id: root

    /// The failure to show.
    property string message
    /// Label of the retry button.
    property string retryLabel: S.retryPublicProfile
    /// The retry button shows.
    property bool retryShown: true

    /// Retry was pressed.
    signal retry

    implicitHeight: column.implicitHeight + 64
    implicitWidth: column.implicitWidth + 48

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 0

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "wifi_off"
            size: 64
            color: Theme.withAlpha(Theme.onSurface, 0.7)
        }

        AppLabel {
            objectName: "errorPanelMessage"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: root.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16
            lineHeight: 1.35
            color: Theme.withAlpha(Theme.onSurface, 0.85)
        }

        AppButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 20
            visible: root.retryShown
            text: root.retryLabel
            onClicked: root.retry()
        }
    }
}
