import QtQuick
import QtQuick.Templates as T
import Reelmonde.Widgets

/// Single-line field in the kit's input style: violet fill, magenta border (2 px with focus), error
/// colours while `errorText` is set.
T.TextField {
    id: root

    /// Error under the field; a non-empty text turns the border red.
    property string errorText: ""

    implicitWidth: 200
    implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: 16
    color: enabled ? Theme.onSurface : Theme.disabledColor
    placeholderTextColor: Theme.hintColor
    selectionColor: Theme.selectionColor
    selectedTextColor: Theme.onSurface
    verticalAlignment: TextInput.AlignVCenter

    T.Label {
        x: root.leftPadding
        width: root.width - root.leftPadding - root.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text === "" && !root.preeditText
        text: root.placeholderText
        textFormat: Text.PlainText
        font: root.font
        color: root.placeholderTextColor
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: 48
        radius: Theme.radius
        color: Theme.inputFillColor
        border.color: !(root.enabled) ? Theme.inputDisabledBorderColor : Theme.inputBorderColor(true, root.activeFocus, root.errorText !== "")
        border.width: Theme.inputBorderWidth(root.enabled, root.activeFocus, root.errorText !== "")
    }
}
