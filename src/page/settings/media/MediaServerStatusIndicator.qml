import QtQuick
import QtQuick.Controls
import Reelmonde.Pages.Settings
import Reelmonde.I18n
import Reelmonde.Widgets

/// A server's status as a ring while it is checked, else a cloud or a padlock; its label is the tooltip
/// and the accessible name.
Item {
    id: root

    /// A MediaServerStatusModel status.
    property int status: MediaServerStatusModel.Checking
    /// The status in words.
    readonly property string label: {
        switch (status) {
        case MediaServerStatusModel.Ready:
            return S.mediaSettingsNasStatusReady;
        case MediaServerStatusModel.Available:
            return S.mediaSettingsNasStatusAvailable;
        case MediaServerStatusModel.Unreachable:
            return S.mediaSettingsServerErrorUnreachable;
        case MediaServerStatusModel.AccessDenied:
            return S.mediaSettingsServerErrorCredentials;
        default:
            return S.mediaSettingsNasStatusChecking;
        }
    }
    readonly property bool failed: status === MediaServerStatusModel.Unreachable
                                   || status === MediaServerStatusModel.AccessDenied

    objectName: "mediaServerStatus"
    implicitWidth: 32
    implicitHeight: 32
    Accessible.role: Accessible.Graphic
    Accessible.name: label
    ToolTip.visible: hover.hovered
    ToolTip.text: label

    HoverHandler {
        id: hover
    }

    AppSpinner {
        visible: root.status === MediaServerStatusModel.Checking
        anchors.centerIn: parent
        width: 24
        height: 24
        strokeWidth: 2
        color: Theme.mediaServerAccent
    }
    AppIcon {
        visible: root.status !== MediaServerStatusModel.Checking
        anchors.centerIn: parent
        name: root.status === MediaServerStatusModel.Ready ? "cloud_done"
            : root.status === MediaServerStatusModel.Available ? "cloud_queue"
            : root.status === MediaServerStatusModel.Unreachable ? "cloud_off" : "lock"
        size: root.failed ? 24 : 26
        color: root.failed ? Theme.error : Theme.mediaServerAccent
    }
}
