import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// Two equally wide dialog buttons 8 px apart: outlined cancel and raised save. While `saving`, both
/// are disabled and the save button shows a spinner.
RowLayout {
    id: root

    /// Label of the cancel button.
    property string cancelLabel
    /// Label of the save button.
    property string saveLabel
    /// Save button in the error colours.
    property bool destructive: false
    /// A save is running.
    property bool saving: false

    /// Cancel was pressed.
    signal cancelClicked
    /// Save was pressed.
    signal saveClicked

    spacing: 8

    AppButton {
        objectName: "cancelButton"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        variant: "outlined"
        text: root.cancelLabel
        enabled: !root.saving
        onClicked: root.cancelClicked()
    }

    AppButton {
        objectName: "saveButton"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        variant: "raised"
        destructive: root.destructive
        busy: root.saving
        text: root.saveLabel
        enabled: !root.saving
        onClicked: root.saveClicked()
    }
}
