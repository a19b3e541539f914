import QtQuick
import Reelmonde.Widgets

/// Pull to refresh over a Flickable: pulling the list down past 64 px and letting go emits `refresh`;
/// a violet ring shows the pull and stays while `refreshing`.
Item {
    id: root

    /// The list it watches.
    property Flickable flickable
    /// A refresh is running.
    property bool refreshing: false
    /// How far the list is pulled past its top.
    readonly property real pull: flickable ? Math.max(0, flickable.originY - flickable.contentY) : 0

    /// The member asked for a refresh.
    signal refresh

    anchors.fill: flickable
    z: 10

    Connections {
        function onDraggingChanged() {
            if (!root.flickable.dragging && root.pull > 64 && !root.refreshing)
                root.refresh();
        }

        target: root.flickable
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.refreshing ? 16 : Math.min(root.pull, 80) - 40
        width: 40
        height: 40
        radius: 20
        visible: root.refreshing || root.pull > 0
        color: Theme.dark ? Qt.tint(Theme.surface, Qt.rgba(1, 1, 1, 0.1)) : "white"
        border.width: 1
        border.color: Theme.cardBorderColor

        AppSpinner {
            anchors.centerIn: parent
            width: 24
            height: 24
            strokeWidth: 2.5
            color: Theme.progressColor
            running: root.refreshing
            rotation: root.refreshing ? 0 : root.pull * 3
        }
    }
}
