import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// Shows what UiKit holds: dialogs, sheets, the blocking loader and snack bars. Put one in the window.
Item {
    id: root

    anchors.fill: parent

    // Makes the overlay of `request` from the QML file next to this one, or dismisses the request when it
    // cannot be made. The dialog's, the sheet's and the file dialog's types (with the many sheet contents
    // and the dialogs module behind them) are compiled with their first request, not with the window: the
    // first frame needs none of them. The engine keeps each compiled type for the next request.
    function openOverlay(file, request, properties) {
        const component = Qt.createComponent(file);
        const overlay = component.status === Component.Ready ? component.createObject(root, properties) : null;
        if (!overlay) {
            console.warn("The overlay", file, "could not be made:", component.errorString());
            request.dismiss();
        }
        return overlay;
    }

    // Escape closes the topmost dialog or sheet before the page below sees it.
    Component.onCompleted: UiKit.watchKeys(root)

    Connections {
        function onFilePickRequested(request, title, nameFilters) {
            const dialog = root.openOverlay("dialog/FilePickDialog.qml", request,
                                            { request: request, title: title, nameFilters: nameFilters });
            if (dialog)
                dialog.open();
        }

        function onDialogRequested(request) {
            root.openOverlay("dialog/KitDialog.qml", request, { request: request });
        }

        function onSheetRequested(request) {
            root.openOverlay("sheet/DraggableAppSheet.qml", request, { request: request });
        }

        target: UiKit
    }

    // The blocking loader (and the layouts and shapes modules behind its spinner) is made the first time
    // one is shown and kept for the later ones.
    Loader {
        active: UiKit.loaderVisible || status === Loader.Ready
        source: "feedback/BlockingLoader.qml"
    }

    SnackBarHost {
        parent: Overlay.overlay
        z: 1000
    }
}
