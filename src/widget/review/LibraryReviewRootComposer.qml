import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// A composer of a root review: the outlined review field with its spoiler tab, then the length counter and
/// the publish button, scaled down rather than wrapped in a narrow row; optionally a Cancel button on the
/// left (the rewatch composer).
ColumnLayout {
    id: root

    /// The text as the thread holds it; a new value (an emptied composer) replaces the field's.
    property string text
    /// The text's length as the publish rule counts it, and the rule's minimum.
    property int length: 0
    property int minimumLength: 200
    /// Hint, line limits, the gap between counter and button, and the button's label.
    property string hint
    property int minLines: 4
    property int maxLines: 8
    property real counterGap: 10
    property string publishLabel
    /// Publishing runs: the button shows a spinner and has no action.
    property bool busy: false
    /// Offers Cancel on the left (disabled while busy).
    property bool cancelShown: false
    /// The editor (tests type into it).
    readonly property alias field: field

    /// The member changed the text.
    signal textEdited(string text)
    signal publishRequested
    signal cancelRequested

    spacing: 8
    onTextChanged: {
        if (field.text !== root.text)
            field.text = root.text;
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: field.implicitHeight + 2
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: field.activeFocus ? Theme.secondary : Theme.outline

        ReviewComposerTextField {
            id: field

            objectName: "reviewComposerField"
            x: 1
            y: 1
            width: parent.width - 2
            minLines: root.minLines
            maxLines: root.maxLines
            placeholderText: root.hint
            spoilerLabel: S.libraryReviewsSpoiler.toUpperCase()
            onTextChanged: {
                if (field.text !== root.text)
                    root.textEdited(field.text);
            }
        }
    }

    Item {
        // The right part: the whole width, or two thirds beside Cancel.
        readonly property real rightWidth: root.cancelShown ? width * 2 / 3 : width

        Layout.fillWidth: true
        implicitHeight: Math.max(actions.implicitHeight * actions.scale, cancelButton.visible ? cancelButton.implicitHeight : 0)

        AppButton {
            id: cancelButton

            objectName: "reviewComposerCancel"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: root.cancelShown
            variant: "text"
            leftPadding: 8
            rightPadding: 8
            text: S.buttonCancel
            enabled: !root.busy
            onClicked: root.cancelRequested()
        }

        Row {
            id: actions

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: root.counterGap
            scale: Math.min(1, parent.rightWidth / Math.max(1, implicitWidth))
            transformOrigin: Item.Right

            AppLabel {
                objectName: "reviewComposerCounter"
                anchors.verticalCenter: parent.verticalCenter
                text: root.length + "/" + root.minimumLength
                font.pixelSize: 12
                font.weight: Font.Bold
                color: root.length < root.minimumLength ? Theme.error : Theme.onSurfaceVariant
            }

            AppButton {
                objectName: "reviewComposerPublish"
                text: root.publishLabel
                busy: root.busy
                enabled: !root.busy
                onClicked: root.publishRequested()
            }
        }
    }
}
