import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The application's dialog frame: at most 800 px wide and 16 px from the window's edges, 24 px from
/// top and bottom, 12-px corners and a 2-px border (error colour when destructive, else magenta).
Dialog {
    id: root

    /// Outline in the error colour.
    property bool destructive: false
    /// Left and right inset in the current window.
    readonly property real horizontalInset: UiKit.reelmondeDialogHorizontalInset(parent ? parent.width : 0)

    parent: Overlay.overlay
    modal: true
    x: horizontalInset
    width: (parent ? parent.width : 0) - 2 * horizontalInset
    y: Math.max(24, ((parent ? parent.height : 0) - height) / 2)
    height: Math.min(implicitHeight, (parent ? parent.height : 0) - 48)
    padding: 24
    topPadding: 16

    Overlay.modal: Rectangle {
        color: Theme.scrimColor
    }

    header: AppLabel {
        visible: text !== ""
        text: root.title
        padding: 24
        bottomPadding: 0
        font.pixelSize: 20
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: Theme.panelRadius
        color: Theme.raisedSurface
        border.width: 2
        border.color: root.destructive ? Theme.error : Theme.secondary
    }
}
