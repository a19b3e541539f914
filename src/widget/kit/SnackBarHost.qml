import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The message at the bottom of the window, drawn above dialogs and sheets; a tap hides it. A regular
/// message stands above the queue's bottom inset; one raised over a dialog or sheet takes the very bottom.
Item {
    id: root

    readonly property SnackBarQueue queue: UiKit.snackBar
    readonly property int kind: Theme.snackBarKind(queue.type)

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: queue.overlay ? 0 : queue.bottomInset
    height: bar.height
    visible: queue.shown
    objectName: "snackBarHost"

    Binding {
        target: root.queue
        property: "coveredHeight"
        value: root.visible ? root.height : 0
    }

    Rectangle {
        anchors.fill: bar
        anchors.topMargin: -4
        radius: Theme.panelRadius + 4
        color: Theme.menuShadowColor
        opacity: 0.35
    }

    Rectangle {
        id: bar

        objectName: "snackBar"
        width: parent.width
        height: Math.max(60, label.implicitHeight + 28)
        radius: Theme.panelRadius
        color: root.kind === -1 ? Theme.errorSnackBarColor : root.kind === 1 ? Theme.successSnackBarColor
                                                       : Theme.neutralSnackBarColor

        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }

        AppLabel {
            id: label

            objectName: "snackBarText"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            verticalAlignment: Text.AlignVCenter
            text: root.queue.message
            color: root.kind === 0 ? Theme.neutralSnackBarTextColor : Theme.onDarkColor
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }

        TapHandler {
            onTapped: root.queue.dismiss()
        }
    }
}
