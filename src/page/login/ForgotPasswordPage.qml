import QtQuick
import QtQuick.Layouts
import Reelmonde.Pages.Login
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The page of "/forgot-password": a code by e-mail, then the code and a new password.
LoginPageFrame {
    id: root

    appVersion: controller.appVersion
    Component.onCompleted: loginField.focusInput()

    ForgotPasswordPageController {
        id: controller

        objectName: "forgotPasswordController"
        onCodeSentChanged: {
            if (codeSent)
                codeField.focusInput()
        }
    }

    LoginField {
        id: loginField

        objectName: "loginField"
        Layout.fillWidth: true
        label: S.userOrEmail
        iconName: "person"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        errorText: controller.loginError
        onTextChanged: controller.login = text
        onAccepted: {
            if (controller.codeSent)
                codeField.focusInput()
            else
                sendCodeButton.forceActiveFocus()
        }
    }

    AppButton {
        id: sendCodeButton

        objectName: "sendCodeButton"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        visible: !controller.codeSent
        text: S.sendCode
        busy: controller.sending
        enabled: !controller.sending
        onClicked: controller.sendCode()
        Keys.onReturnPressed: controller.sendCode()
        Keys.onEnterPressed: controller.sendCode()
    }

    LoginField {
        id: codeField

        objectName: "codeField"
        Layout.fillWidth: true
        visible: controller.codeSent
        label: S.verificationCode
        iconName: "pin"
        inputMethodHints: Qt.ImhDigitsOnly
        validator: AllowedCharactersValidator {
            allowed: "[0-9]"
            maximumLength: 6
        }
        errorText: controller.codeError
        onTextChanged: controller.code = text
        onAccepted: newPasswordField.focusInput()
    }

    LoginField {
        id: newPasswordField

        objectName: "newPasswordField"
        Layout.fillWidth: true
        visible: controller.codeSent
        label: S.newPassword
        iconName: "lock"
        hidden: controller.passwordsHidden
        revealable: true
        errorText: controller.newPasswordError
        onTextChanged: controller.newPassword = text
        onRevealToggled: controller.passwordsHidden = !controller.passwordsHidden
        onAccepted: confirmationField.focusInput()
    }

    LoginField {
        id: confirmationField

        objectName: "confirmationField"
        Layout.fillWidth: true
        visible: controller.codeSent
        label: S.confirmPassword
        iconName: "lock"
        hidden: controller.passwordsHidden
        revealable: true
        errorText: controller.confirmationError
        onTextChanged: controller.confirmation = text
        onRevealToggled: controller.passwordsHidden = !controller.passwordsHidden
        onAccepted: controller.resetPassword()
    }

    AppButton {
        objectName: "confirmButton"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        Layout.topMargin: 4
        visible: controller.codeSent
        text: S.confirm
        busy: controller.resetting
        enabled: !controller.resetting
        onClicked: controller.resetPassword()
        Keys.onReturnPressed: controller.resetPassword()
        Keys.onEnterPressed: controller.resetPassword()
    }

    AppButton {
        objectName: "backButton"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        variant: "outlined"
        text: S.back
        onClicked: {
            if (controller.codeSent)
                controller.backToFirstStep()
            else
                AppRouter.go(AppRoutes.login)
        }
    }
}
