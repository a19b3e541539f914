import QtQuick
import Reelmonde.Widgets

/// Pull to refresh over a Flickable: a drag (mouse, touch or pen) pulling the list down past 64 px from its
/// top and letting go emits `refresh`, whether the list moves past its bounds or stops at them; so do the
/// desktop's other forms of the pull, the wheel turned upwards past 64 px while the list is at its top, and
/// F5 while the page is shown. A violet ring shows the pull and stays while `refreshing`.
Item {
    id: root

    /// The list it watches.
    property Flickable flickable
    /// A refresh is running.
    property bool refreshing: false
    /// How far the list is pulled past its top, by a drag or by the wheel. A list at rest shows its top margin
    /// above its content, which is no pull.
    readonly property real pull: Math.max(flickable ? Math.max(0, flickable.originY - flickable.topMargin
                                                                  - flickable.contentY) : 0,
                                          wheelPull.pull, dragPull.pull)

    /// The member asked for a refresh.
    signal refresh

    anchors.fill: flickable
    z: 10

    WheelPullGesture {
        id: wheelPull

        atTop: root.flickable ? root.flickable.atYBeginning : false
        onPulled: {
            if (!root.refreshing)
                root.refresh();
        }
    }

    DragPullGesture {
        id: dragPull

        atTop: root.flickable ? root.flickable.atYBeginning : false
        onPulled: {
            if (!root.refreshing)
                root.refresh();
        }
    }

    // Follows the pointer over the list without taking it: the list, its rows and their buttons still get
    // the press and the drag.
    PointHandler {
        enabled: root.flickable !== null && root.flickable.interactive
        onActiveChanged: {
            if (active)
                dragPull.press(point.position);
            else
                dragPull.release();
        }
        onPointChanged: {
            if (active)
                dragPull.move(point.position);
        }
        onCanceled: dragPull.cancel()
    }

    // Watches the wheel and passes every event on to the list.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            wheelPull.wheel(wheel.angleDelta.y, wheel.pixelDelta.y);
            wheel.accepted = false;
        }
    }

    Shortcut {
        sequence: "F5"
        enabled: root.visible && root.flickable !== null
        onActivated: {
            if (!root.refreshing)
                root.refresh();
        }
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.refreshing ? 16 : Math.min(root.pull, 80) - 40
        width: 40
        height: 40
        radius: 20
        visible: root.refreshing || root.pull > 0
        color: Theme.raisedSurface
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
