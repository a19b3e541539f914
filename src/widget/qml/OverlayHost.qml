import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// Shows what UiKit holds: dialogs, sheets, the blocking loader and snack bars. Put one in the window.
Item {
    id: root

    anchors.fill: parent

    Component {
        id: dialogComponent

        KitDialog {}
    }

    Component {
        id: sheetComponent

        DraggableAppSheet {}
    }

    Connections {
        function onDialogRequested(request) {
            dialogComponent.createObject(root, { request: request });
        }

        function onSheetRequested(request) {
            sheetComponent.createObject(root, { request: request });
        }

        target: UiKit
    }

    BlockingLoader {}

    SnackBarHost {
        parent: Overlay.overlay
        z: 1000
    }
}
