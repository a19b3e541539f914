import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A field of the account page: caption, leading icon, the input and the rule's message under it. A
/// `readOnly` field takes no typing; while enabled a tap on it reports `tapped` (the pickers open then).
/// Items given as children stand at the input's end.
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
    /// Example text shown while the input is empty.
    property alias placeholderText: input.placeholderText
    property alias inputMethodHints: input.inputMethodHints
    /// No typing; a tap reports `tapped`.
    property bool readOnly: false
    /// Hides the text as a password.
    property bool hidden: false
    /// Room kept free at the input's end for the trailing items.
    property real trailingWidth: trailing.implicitWidth
    /// Padding at the input's end: room for the trailing items.
    readonly property real endPadding: 12 + (trailingWidth > 0 ? trailingWidth + 8 : 0)
    /// The input itself (for focus and tests).
    readonly property alias input: input
    /// Items at the input's end.
    default property alias trailingItems: trailing.data

    /// A tap on a read-only, enabled field.
    signal tapped
    /// Enter was pressed in the input.
    signal accepted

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
        // The icon stands at the start: on the right in a mirrored window, where the trailing items swap too.
        leftPadding: LayoutMirroring.enabled ? root.endPadding : 44
        rightPadding: LayoutMirroring.enabled ? 44 : root.endPadding
        enabled: root.enabled
        readOnly: root.readOnly
        errorText: root.errorText
        echoMode: root.hidden ? TextInput.Password : TextInput.Normal
        selectByMouse: !root.readOnly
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

        TapHandler {
            enabled: root.readOnly && root.enabled
            onTapped: root.tapped()
        }

        HoverHandler {
            enabled: root.readOnly && root.enabled
            cursorShape: Qt.PointingHandCursor
        }

        Row {
            id: trailing

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }

    AppLabel {
        objectName: root.objectName + "Error"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        visible: root.errorText !== ""
        text: root.errorText
        color: Theme.error
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }
}
