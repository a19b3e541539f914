import QtQuick
import QtQuick.Dialogs
import Reelmonde.Widgets

/// The picture picker of UiKit's file pick: answers its request with the chosen local path, or dismisses
/// it. Made with the first pick, so the dialog module stays out of the start-up.
FileDialog {
    id: root

    property KitRequest request

    objectName: "filePickDialog"
    nameFilters: ["*.png *.jpg *.jpeg *.webp *.gif *.bmp"]
    fileMode: FileDialog.OpenFile
    onAccepted: {
        root.request.finish(UiKit.localPath(root.selectedFile));
        root.destroy();
    }
    onRejected: {
        root.request.dismiss();
        root.destroy();
    }
}
