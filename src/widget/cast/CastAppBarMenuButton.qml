import QtQuick
import QtQuick.Controls
import Reelmonde.Cast
import Reelmonde.I18n
import Reelmonde.Widgets

/// The library page's app-bar action while a cast runs and no player page shows: the connected-cast icon,
/// which opens the cast remote; otherwise nothing.
AbstractButton {
    id: root

    /// The foreground colour of the bar the button stands in, which the icon takes in a window of 800 px or
    /// narrower.
    property color barForeground: Theme.onPrimary

    objectName: "castAppBarButton"
    visible: CastService.showGlobalBanner
    implicitWidth: visible ? 40 : 0
    implicitHeight: visible ? 40 : 0
    hoverEnabled: true
    Accessible.name: S.castPlayingOn(CastService.deviceName)
    ToolTip.visible: hovered
    ToolTip.text: S.castPlayingOn(CastService.deviceName)
    ToolTip.delay: 600
    onClicked: remote.open()
    background: Rectangle {
        radius: width / 2
        color: root.barForeground
        opacity: root.pressed ? 0.2 : root.hovered ? 0.1 : 0
    }
    contentItem: Item {
        AppIcon {
            objectName: "castAppBarIcon"
            anchors.centerIn: parent
            name: "cast_connected"
            size: 24
            // The desktop layout's bar is light enough for the accent.
            color: root.Window.width > 800 ? Theme.secondary : root.barForeground
        }
    }

    CastRemoteMenu {
        id: remote
    }
}
