import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

// The splash page's stop dialog: why the client cannot run. The page makes it only when that happens, so
// the first frame does without the dialog's types.
ReelmondeAlertDialog {
    id: root

    property string message

    objectName: "splashStopDialog"
    closePolicy: Popup.NoAutoClose
    title: S.dialogErrorTitle

    contentItem: ColumnLayout {
        spacing: 20

        AppLabel {
            Layout.fillWidth: true
            text: root.message
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }

        AppButton {
            objectName: "splashStopDialogClose"
            Layout.fillWidth: true
            text: S.close
            onClicked: root.close()
        }
    }
}
