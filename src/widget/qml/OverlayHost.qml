import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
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

    Component {
        id: filePickComponent

        FileDialog {
            property KitRequest request

            nameFilters: ["*.png *.jpg *.jpeg *.webp *.gif *.bmp"]
            fileMode: FileDialog.OpenFile
            onAccepted: {
                request.finish(UiKit.localPath(selectedFile));
                destroy();
            }
            onRejected: {
                request.dismiss();
                destroy();
            }
        }
    }

    Connections {
        function onFilePickRequested(request, title) {
            const dialog = filePickComponent.createObject(root, { request: request, title: title });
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
