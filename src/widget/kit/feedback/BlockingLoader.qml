import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// The blocking loader of UiKit: a modal spinner (with a card when it has a message) that neither a
/// tap outside nor escape closes.
Popup {
    id: root

    objectName: "blockingLoader"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: UiKit.loaderVisible
    padding: UiKit.loaderMessage === "" ? 0 : 20
    z: 100

    Overlay.modal: Rectangle {
        color: UiKit.loaderHasBarrierColor ? UiKit.loaderBarrierColor : Theme.scrimColor
    }

    background: Rectangle {
        visible: UiKit.loaderMessage !== ""
        radius: Theme.panelRadius
        color: Theme.raisedSurface
    }

    contentItem: RowLayout {
        spacing: 12

        AppSpinner {
            Layout.preferredWidth: UiKit.loaderMessage === "" ? 36 : 20
            Layout.preferredHeight: Layout.preferredWidth
            color: Theme.progressColor
        }

        AppLabel {
            visible: text !== ""
            Layout.maximumWidth: 360
            text: UiKit.loaderMessage
            wrapMode: Text.Wrap
            font.pixelSize: 16
        }
    }
}
