import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Pages.Login
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The page of "/login": a login and a password become the signed-in member.
LoginPageFrame {
    id: root

    appVersion: controller.appVersion
    Component.onCompleted: loginField.focusInput()

    LoginPageController {
        id: controller

        objectName: "loginController"
    }

    AppLabel {
        objectName: "countdownMessage"
        Layout.fillWidth: true
        visible: controller.countdown > 0
        text: visible ? S.loginCountdownMessage(controller.countdown) : ""
        color: Theme.error
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.weight: Font.Medium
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
        onAccepted: passwordField.focusInput()
    }

    LoginField {
        id: passwordField

        objectName: "passwordField"
        Layout.fillWidth: true
        label: S.password
        iconName: "lock"
        hidden: controller.passwordHidden
        revealable: true
        errorText: controller.passwordError
        onTextChanged: controller.password = text
        onRevealToggled: controller.passwordHidden = !controller.passwordHidden
        onAccepted: controller.submit()
    }

    CheckBox {
        objectName: "keepSignedInBox"
        Layout.leftMargin: -6
        text: S.keepSession
        checked: controller.keepSignedIn
        enabled: !controller.busy && !controller.locked
        onToggled: controller.keepSignedIn = checked
    }

    AppButton {
        objectName: "signInButton"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        text: S.signIn
        busy: controller.busy
        enabled: !controller.busy && !controller.locked
        onClicked: controller.submit()
    }

    AppButton {
        objectName: "signUpButton"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        variant: "outlined"
        text: S.signUp
        enabled: !controller.busy && !controller.locked
        onClicked: AppRouter.go(AppRoutes.registration)
    }

    AppButton {
        objectName: "forgotPasswordButton"
        Layout.fillWidth: true
        variant: "text"
        text: S.forgotPassword
        enabled: !controller.busy && !controller.locked
        onClicked: AppRouter.go(AppRoutes.forgotPassword)
    }
}
