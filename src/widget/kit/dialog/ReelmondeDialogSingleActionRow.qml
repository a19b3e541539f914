import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// One raised button across the dialog.
RowLayout {
    id: root

    /// Button label.
    property string label

    /// The button was pressed.
    signal clicked

    AppButton {
        objectName: "actionButton"
        Layout.fillWidth: true
        text: root.label
        onClicked: root.clicked()
    }
}
