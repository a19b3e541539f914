import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A field of the sign-in pages: caption, leading icon, the input, an optional eye button that shows or
/// hides a password, an optional character counter and the rule's message under it.
ColumnLayout {
    id: root

    /// Caption above the input.
    property string label
    /// Icon at the start of the input.
    property string iconName
    /// Message of a failed rule; empty when none.
    property string errorText
    /// The input's text.
    property alias text: input.text
    /// The input's rule for what may be entered.
    property alias validator: input.validator
    property alias inputMethodHints: input.inputMethodHints
    /// Hides the text as a password.
    property bool hidden: false
    /// Shows the eye button.
    property bool revealable: false
    /// The eye is drawn open while the text is hidden (the registration page's way round).
    property bool openEyeWhileHidden: false
    /// Shows "n/countLimit" under the input; 0 hides the counter.
    property int countLimit: 0
    /// Enter was pressed in the input.
    signal accepted
    /// The eye button was pressed.
    signal revealToggled

    function focusInput() {
        input.forceActiveFocus();
    }

    spacing: 4

    AppLabel {
        Layout.fillWidth: true
        text: root.label
        color: root.errorText !== "" ? Theme.error : Theme.inputLabelColor
        font.pixelSize: 13
        font.weight: Font.Medium
        elide: Text.ElideRight
    }

    AppTextField {
        id: input

        objectName: root.objectName + "Input"
        Layout.fillWidth: true
        // The icon stands at the start and the eye at the end: swapped in a mirrored window.
        leftPadding: LayoutMirroring.enabled ? (root.revealable ? 48 : 12) : 44
        rightPadding: LayoutMirroring.enabled ? 44 : (root.revealable ? 48 : 12)
        errorText: root.errorText
        echoMode: root.hidden ? TextInput.Password : TextInput.Normal
        selectByMouse: true
        Accessible.name: root.label
        onAccepted: root.accepted()

        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 22
            color: root.errorText !== "" ? Theme.error : (input.activeFocus ? Theme.secondary : Theme.hintColor)
        }

        AppButton {
            objectName: root.objectName + "Eye"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: root.revealable
            variant: "text"
            focusPolicy: Qt.NoFocus
            iconName: root.hidden !== root.openEyeWhileHidden ? "visibility_off" : "visibility"
            iconSize: 22
            foregroundOverride: Theme.hintColor
            onClicked: root.revealToggled()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: root.errorText !== "" || root.countLimit > 0
        spacing: 8

        AppLabel {
            objectName: root.objectName + "Error"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            text: root.errorText
            color: Theme.error
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
        AppLabel {
            visible: root.countLimit > 0
            text: input.length + "/" + root.countLimit
            color: Theme.hintColor
            font.pixelSize: 12
        }
    }
}
