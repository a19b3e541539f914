import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The field of a review composer (the first critique, a rewatch comment or a reply): the outlined review
/// field with its spoiler tab, then the length counter and the publish button, scaled down rather than
/// wrapped in a narrow row; optionally a Cancel button on the left, which cancels the composer.
ColumnLayout {
    id: root

    /// The composer whose text, length and publishing this shows.
    required property LibraryReviewComposer composer
    /// Hint, line limits, the gap between counter and button, and the button's label.
    property string hint
    property int minLines: 4
    property int maxLines: 8
    property real counterGap: 10
    property string publishLabel
    /// Offers Cancel on the left (disabled while publishing).
    property bool cancelShown: false
    /// The editor (tests type into it).
    readonly property alias field: field
    readonly property string text: root.composer.text
    readonly property bool busy: root.composer.busy

    /// The publish button was pressed; the host publishes the composer.
    signal publishRequested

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
                    root.composer.text = field.text;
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
            onClicked: root.composer.cancel()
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
                text: root.composer.length + "/" + root.composer.minimumLength
                font.pixelSize: 12
                font.weight: Font.Bold
                color: root.composer.length < root.composer.minimumLength ? Theme.error : Theme.onSurfaceVariant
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
