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
        function onFilePickRequested(request, title) {
            // The dialog's module is loaded with the first pick, not with the window.
            const component = Qt.createComponent("FilePickDialog.qml");
            const dialog = component.createObject(root, { request: request, title: title });
            if (!dialog) {
                console.warn("The file dialog could not be made:", component.errorString());
                request.dismiss();
                return;
            }
            dialog.open();
        }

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
