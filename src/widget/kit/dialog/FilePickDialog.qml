import QtQuick
import QtQuick.Dialogs
import Reelmonde.Widgets

/// The file-open dialog of UiKit's file picks (pictures, export files): answers its request with the chosen
/// local path, or dismisses it. Made with the first pick, so the dialog module stays out of the start-up.
FileDialog {
    id: root

    property KitRequest request

    objectName: "filePickDialog"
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
