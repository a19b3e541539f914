import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Account
import Reelmonde.Widgets

/// The change-password dialog: the current password and the new one twice. Each opening starts empty with
/// every text hidden; Confirm closes it once the controller accepted the input and runs the change.
ReelmondeAlertDialog {
    id: root

    required property AccountProfileController controller

    objectName: "changePasswordDialog"
    title: S.buttonChangePassword
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onOpened: current.input.forceActiveFocus()
    onClosed: destroy()

    contentItem: ColumnLayout {
        spacing: 12

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: fields.implicitHeight
            contentWidth: availableWidth

            ColumnLayout {
                id: fields

                width: parent.width
                spacing: 12

                AccountField {
                    id: current

                    property bool concealed: true

                    objectName: "currentPasswordField"
                    Layout.fillWidth: true
                    label: S.currentPassword
                    iconName: "lock"
                    hidden: concealed
                    onAccepted: fresh.input.forceActiveFocus()

                    AppButton {
                        objectName: "currentPasswordEye"
                        variant: "text"
                        focusPolicy: Qt.NoFocus
                        iconName: current.concealed ? "visibility_off" : "visibility"
                        foregroundOverride: Theme.hintColor
                        onClicked: current.concealed = !current.concealed
                    }
                }
                AccountField {
                    id: fresh

                    property bool concealed: true

                    objectName: "newPasswordField"
                    Layout.fillWidth: true
                    label: S.newPassword
                    iconName: "lock"
                    hidden: concealed
                    onAccepted: confirmation.input.forceActiveFocus()

                    AppButton {
                        objectName: "newPasswordEye"
                        variant: "text"
                        focusPolicy: Qt.NoFocus
                        iconName: fresh.concealed ? "visibility_off" : "visibility"
                        foregroundOverride: Theme.hintColor
                        onClicked: fresh.concealed = !fresh.concealed
                    }
                }
                AccountField {
                    id: confirmation

                    objectName: "confirmPasswordField"
                    Layout.fillWidth: true
                    label: S.confirmPassword
                    iconName: "lock"
                    hidden: fresh.concealed
                }
            }
        }

        ReelmondeDialogCancelSaveRow {
            Layout.fillWidth: true
            Layout.topMargin: 8
            cancelLabel: S.buttonCancel
            saveLabel: S.buttonConfirm
            onCancelClicked: root.close()
            onSaveClicked: {
                if (root.controller.changePassword(current.text, fresh.text, confirmation.text))
                    root.close();
            }
        }
    }
}
