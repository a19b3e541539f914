import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Pages.Login
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The page of "/register": a new account, signed in once the site has created it.
LoginPageFrame {
    id: root

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    appVersion: controller.appVersion
    Component.onCompleted: usernameField.focusInput()

    RegisterPageController {
        id: controller

        objectName: "registerController"
    }

    LoginField {
        id: usernameField

        objectName: "usernameField"
        Layout.fillWidth: true
        label: S.username
        iconName: "person"
        countLimit: 20
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhPreferLowercase
        validator: AllowedCharactersValidator {
            allowed: "[a-zA-Z0-9_-]"
            maximumLength: 20
        }
        errorText: controller.usernameError
        onTextChanged: controller.username = text
        onAccepted: emailField.focusInput()
    }

    LoginField {
        id: emailField

        objectName: "emailField"
        Layout.fillWidth: true
        label: S.email
        iconName: "mail"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        errorText: controller.emailError
        onTextChanged: controller.email = text
        onAccepted: passwordField.focusInput()
    }

    LoginField {
        id: passwordField

        objectName: "passwordField"
        Layout.fillWidth: true
        label: S.password
        iconName: "lock"
        hidden: controller.passwordsHidden
        revealable: true
        openEyeWhileHidden: true
        errorText: controller.passwordError
        onTextChanged: controller.password = text
        onRevealToggled: controller.passwordsHidden = !controller.passwordsHidden
        onAccepted: confirmationField.focusInput()
    }

    LoginField {
        id: confirmationField

        objectName: "confirmationField"
        Layout.fillWidth: true
        label: S.confirmPassword
        iconName: "lock"
        hidden: controller.passwordsHidden
        revealable: true
        openEyeWhileHidden: true
        errorText: controller.confirmationError
        onTextChanged: controller.confirmation = text
        onRevealToggled: controller.passwordsHidden = !controller.passwordsHidden
        onAccepted: controller.submit()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        CheckBox {
            objectName: "termsBox"
            Layout.alignment: Qt.AlignTop
            scale: 1.5
            checked: controller.termsAccepted
            onToggled: controller.termsAccepted = checked
        }
        Text {
            id: terms

            objectName: "termsText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            textFormat: Text.StyledText
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: Theme.onSurface
            linkColor: Theme.secondary
            text: root.escaped(S.registerTermsAndConditionsAccept) + " <a href=\"terms\">"
                  + root.escaped(S.termsAndConditionsLabel) + "</a> " + root.escaped(S.andLabel)
                  + " <a href=\"privacy\">" + root.escaped(S.privacyPoliciesLabel) + "</a>"

            // Links open their page and leave the box alone; the rest of the sentence flips it.
            MouseArea {
                property string linkUnder

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: linkUnder !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                onPositionChanged: mouse => linkUnder = terms.linkAt(mouse.x, mouse.y)
                onExited: linkUnder = ""
                onClicked: mouse => {
                    const link = terms.linkAt(mouse.x, mouse.y)
                    if (link === "terms")
                        controller.openInBrowser(controller.termsUrl)
                    else if (link === "privacy")
                        controller.openInBrowser(controller.privacyUrl)
                    else
                        controller.termsAccepted = !controller.termsAccepted
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        CheckBox {
            objectName: "marketingBox"
            Layout.alignment: Qt.AlignTop
            scale: 1.5
            checked: controller.marketingConsent
            onToggled: controller.marketingConsent = checked
        }
        AppLabel {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: S.registerMarketingConsentAccept
            wrapMode: Text.WordWrap

            MouseArea {
                objectName: "marketingText"
                anchors.fill: parent
                onClicked: controller.marketingConsent = !controller.marketingConsent
            }
        }
    }

    AppButton {
        objectName: "signUpButton"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        Layout.topMargin: 4
        text: S.signUp
        busy: controller.busy
        enabled: !controller.busy
        onClicked: controller.submit()
    }

    AppButton {
        objectName: "backButton"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        variant: "outlined"
        text: S.back
        onClicked: AppRouter.go(AppRoutes.login)
    }
}
