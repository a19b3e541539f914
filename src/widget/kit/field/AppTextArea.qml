import QtQuick
import QtQuick.Templates as T
import Reelmonde.Widgets

/// Multi-line field in the kit's input style.
T.TextArea {
    id: root

    /// Error under the field; a non-empty text turns the border red.
    property string errorText: ""

    implicitWidth: 240
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding, 48)
    padding: 12
    font.pixelSize: 16
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    color: enabled ? Theme.onSurface : Theme.disabledColor
    placeholderTextColor: Theme.hintColor
    selectionColor: Theme.selectionColor
    selectedTextColor: Theme.onSurface

    T.Label {
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        visible: root.text === "" && !root.preeditText
        text: root.placeholderText
        textFormat: Text.PlainText
        font: root.font
        color: root.placeholderTextColor
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: Theme.radius
        color: Theme.inputFillColor
        border.color: !(root.enabled) ? Theme.inputDisabledBorderColor : Theme.inputBorderColor(true, root.activeFocus, root.errorText !== "")
        border.width: Theme.inputBorderWidth(root.enabled, root.activeFocus, root.errorText !== "")
    }
}
