import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Account
import Reelmonde.Shell
import Reelmonde.Widgets

/// The member's own account: user name, e-mail, description, website, country, birth date, marketing
/// consent, avatar and cover, shown read-only or edited, with the password change and the deletion below
/// the form in viewing mode. While editing the back action asks the unsaved-changes question first.
Page {
    id: root

    /// The mode the page opens in.
    property bool editing: false
    /// The page's logic.
    readonly property alias controller: profile

    /// The back request of the window (mouse Back button, Alt+Left): held back while editing.
    function requestBack() {
        profile.requestBack();
    }

    objectName: "accountProfilePage"
    title: S.accountSettings
    background: Rectangle {
        color: Theme.surface
    }
    Keys.onBackPressed: event => {
        event.accepted = true;
        profile.requestBack();
    }

    AccountProfileController {
        id: profile

        objectName: "accountProfileController"
        editing: root.editing
    }

    Component {
        id: changePasswordDialog

        ChangePasswordDialog {
            controller: profile
        }
    }

    Component {
        id: deleteAccountDialog

        DeleteAccountDialog {
            controller: profile
        }
    }

    Component {
        id: birthdatePicker

        DatePickerDialog {
            firstDate: profile.birthdateFirstDay
            lastDate: profile.birthdateLastDay
            onAccepted: day => profile.setBirthdateFromPicker(day)
            onClosed: destroy()
        }
    }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle {
            color: Theme.surface

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.cardBorderColor
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            spacing: 4

            AppButton {
                objectName: "appBarBack"
                visible: AppRouter.canGoBack
                variant: "text"
                iconName: "nav_back"
                foregroundOverride: Theme.onSurface
                onClicked: profile.requestBack()
            }
            AppLabel {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                Layout.leftMargin: AppRouter.canGoBack ? 4 : 12
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            AppButton {
                objectName: "editButton"
                visible: !profile.editing
                variant: "text"
                iconName: "edit"
                foregroundOverride: Theme.onSurface
                onClicked: profile.startEditing()
            }
            AppButton {
                objectName: "cancelEditButton"
                visible: profile.editing
                variant: "text"
                iconName: "close"
                foregroundOverride: Theme.onSurface
                onClicked: profile.cancelEditing()
            }
            AppButton {
                objectName: "saveProfileButton"
                visible: profile.editing
                enabled: !profile.picking
                variant: "text"
                iconName: "check"
                foregroundOverride: Theme.secondary
                onClicked: profile.save()
            }
        }
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Item {
            width: scroller.availableWidth
            implicitHeight: form.implicitHeight + 32

            // A press beside the fields takes the keyboard focus away.
            MouseArea {
                anchors.fill: parent
                onPressed: mouse => {
                    root.forceActiveFocus();
                    mouse.accepted = false;
                }
            }

            ColumnLayout {
                id: form

                objectName: "accountForm"
                width: Math.min(parent.width - 32, 800)
                x: (parent.width - width) / 2
                y: 16
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: 4

                        AppLabel {
                            text: S.userAvatar
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: Theme.inputLabelColor
                        }
                        ProfileAvatarControl {
                            objectName: "avatarControl"
                            Layout.topMargin: 4
                            controller: profile
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 16

                        AccountField {
                            objectName: "usernameField"
                            Layout.fillWidth: true
                            label: S.username
                            iconName: "person"
                            enabled: false
                            text: profile.username
                        }
                        AccountField {
                            id: emailField

                            objectName: "emailField"
                            Layout.fillWidth: true
                            label: S.userEmail
                            iconName: "email"
                            enabled: profile.editing
                            errorText: profile.emailError
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: profile.email
                            onTextChanged: profile.email = text
                        }
                    }
                }

                ProfileCoverSection {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.bottomMargin: 16
                    controller: profile
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    AppLabel {
                        Layout.fillWidth: true
                        text: S.userDescription
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Theme.inputLabelColor
                    }
                    ReelmondeNotesTextArea {
                        id: descriptionField

                        objectName: "descriptionFieldInput"
                        Layout.fillWidth: true
                        Layout.maximumHeight: 5 * font.pixelSize * 1.4 + topPadding + bottomPadding
                        // The icon stands at the start, on the right in a mirrored window.
                        leftPadding: LayoutMirroring.enabled ? 12 : 44
                        rightPadding: LayoutMirroring.enabled ? 44 : 12
                        enabled: profile.editing
                        maxLineCount: 5
                        maxConsecutiveNewlines: 1
                        maxCharacters: 500
                        horizontalAlignment: TextEdit.AlignJustify
                        inputMethodHints: Qt.ImhPreferUppercase
                        onTextChanged: profile.description = text
                        Component.onCompleted: replaceText(profile.description, 0)

                        // The field's own edits replace its text, so the stored value comes in through here.
                        Connections {
                            function onFieldsChanged() {
                                if (descriptionField.text !== profile.description)
                                    descriptionField.replaceText(profile.description, profile.description.length);
                            }

                            target: profile
                        }

                        AppIcon {
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            y: 12
                            name: "description"
                            size: 22
                            color: descriptionField.activeFocus ? Theme.secondary : Theme.hintColor
                        }
                    }
                    AppLabel {
                        objectName: "descriptionCounter"
                        Layout.alignment: Qt.AlignRight
                        visible: profile.editing
                        text: descriptionField.characterCount + "/500"
                        color: Theme.hintColor
                        font.pixelSize: 12
                    }
                }

                AccountField {
                    objectName: "websiteField"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    label: S.webBlogLabel
                    iconName: "link"
                    placeholderText: "https://www.example.com"
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    enabled: profile.editing
                    text: profile.website
                    onTextChanged: profile.website = text
                }

                AccountField {
                    objectName: "countryField"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    label: S.textfieldUserCountryLabel
                    iconName: "globe"
                    readOnly: true
                    enabled: profile.editing
                    text: profile.countryName
                    onTapped: profile.chooseCountry()

                    AppLabel {
                        objectName: "countryFlag"
                        visible: profile.countryFlag !== ""
                        text: profile.countryFlag
                        font.pixelSize: 24
                    }
                }

                AccountField {
                    id: birthdateField

                    objectName: "birthdateField"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    label: S.textfieldUserBirthdayLabel
                    iconName: "cake"
                    readOnly: true
                    enabled: profile.editing
                    text: profile.birthdateText
                    onTapped: birthdatePicker.createObject(root).openAt(profile.birthdateOpeningMonth)

                    AppLabel {
                        objectName: "ageLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: profile.ageText !== ""
                        text: profile.ageText
                        color: Theme.hintColor
                        font.pixelSize: 14
                    }
                    AppButton {
                        objectName: "removeBirthdateButton"
                        visible: profile.editing && profile.birthdate.trim() !== ""
                        variant: "text"
                        iconName: "close"
                        iconSize: 20
                        foregroundOverride: Theme.hintColor
                        ToolTip.visible: hovered
                        ToolTip.text: S.removeBirthdateTooltip
                        onClicked: profile.clearBirthdate()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 12

                    AppLabel {
                        Layout.fillWidth: true
                        text: S.registerMarketingConsentAccept
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: profile.editing ? Theme.onSurface : Theme.hintColor
                    }
                    Switch {
                        objectName: "marketingConsentSwitch"
                        checked: profile.marketingConsent
                        enabled: profile.editing
                        onToggled: profile.marketingConsent = checked
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    visible: !profile.editing
                    spacing: 8

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                        implicitHeight: 1
                        color: Theme.cardBorderColor
                    }
                    AppButton {
                        objectName: "changePasswordButton"
                        Layout.fillWidth: true
                        variant: "outlined"
                        iconName: "lock"
                        text: S.buttonChangePassword
                        onClicked: changePasswordDialog.createObject(root).open()
                    }
                    AppButton {
                        objectName: "deleteAccountButton"
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                        destructive: true
                        iconName: "delete"
                        text: S.buttonDeleteAccount
                        onClicked: deleteAccountDialog.createObject(root).open()
                    }
                }
            }
        }
    }
}
