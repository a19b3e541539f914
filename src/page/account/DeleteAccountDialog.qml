import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Account
import Reelmonde.Widgets

/// The delete-account warning: the password confirms the deletion. Confirm closes it once the controller
/// accepted the input and runs the deletion.
ReelmondeAlertDialog {
    id: root

    required property AccountProfileController controller

    objectName: "deleteAccountDialog"
    title: S.buttonDeleteAccount
    destructive: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onOpened: password.input.forceActiveFocus()
    onClosed: destroy()

    contentItem: ColumnLayout {
        spacing: 16

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: content.implicitHeight
            contentWidth: availableWidth

            ColumnLayout {
                id: content

                width: parent.width
                spacing: 16

                AppLabel {
                    objectName: "deleteAccountWarning"
                    Layout.fillWidth: true
                    text: S.dialogDeleteAccount
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignJustify
                    font.pixelSize: 15
                }
                AccountField {
                    id: password

                    objectName: "deletePasswordField"
                    Layout.fillWidth: true
                    label: S.dialogDeleteAccountPassword
                    iconName: "lock"
                    hidden: true
                }
            }
        }

        ReelmondeDialogCancelSaveRow {
            Layout.fillWidth: true
            cancelLabel: S.buttonCancel
            saveLabel: S.buttonConfirm
            destructive: true
            onCancelClicked: root.close()
            onSaveClicked: {
                if (root.controller.deleteAccount(password.text))
                    root.close();
            }
        }
    }
}
