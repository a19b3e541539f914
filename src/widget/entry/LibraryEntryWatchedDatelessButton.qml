import QtQuick
import QtQuick.Templates as T
import Reelmonde.Widgets

/// The "I don't remember the date" switch of the watch sheet: at most two centred lines; filled with the
/// secondary colour and bold while selected, outlined otherwise.
T.AbstractButton {
    id: root

    /// No date is chosen for the next watch.
    property bool selected: false

    implicitWidth: 120
    implicitHeight: Math.max(40, label.implicitHeight + 12)
    padding: 6
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.checked: selected
    Accessible.name: text

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Text {
        id: label

        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        font.bold: root.selected
        color: !root.enabled ? Theme.withAlpha(Theme.onSurface, 0.38) : root.selected ? Theme.onSecondary : Theme.onSurface
    }

    background: Rectangle {
        radius: Theme.radius
        color: root.selected ? (root.enabled ? Theme.secondary : Theme.withAlpha(Theme.secondary, 0.38)) : "transparent"
        border.width: root.selected ? 0 : 1
        border.color: root.enabled ? Theme.secondary : Theme.withAlpha(Theme.outlineVariant, 0.4)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.hoverColor
            opacity: root.enabled && (root.down || root.hovered) ? 0.45 : 0
            visible: opacity > 0
        }
    }
}
