import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// One dialog of UiKit (confirm, info, text edit or unsaved changes), closed when its request is
/// answered.
ReelmondeAlertDialog {
    id: root

    required property DialogRequest request

    objectName: "kitDialog"
    title: request.title
    destructive: request.destructive
    closePolicy: request.dismissible ? Popup.CloseOnPressOutside | Popup.CloseOnEscape : Popup.NoAutoClose
    Component.onCompleted: open()
    Component.onDestruction: request.release()
    onClosed: {
        request.dismiss();
        destroy();
    }

    Connections {
        function onFinished() {
            root.close();
        }

        target: root.request
    }

    contentItem: ColumnLayout {
        spacing: 20

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(messageLabel.implicitHeight, 400)
            visible: root.request.kind !== DialogRequest.TextEdit
            contentWidth: availableWidth

            AppLabel {
                id: messageLabel

                objectName: "dialogMessage"
                width: parent.width
                text: root.request.message
                font.pixelSize: 16
                wrapMode: Text.Wrap
                horizontalAlignment: root.request.kind === DialogRequest.Info ? Text.AlignJustify : Text.AlignLeft
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: root.request.kind === DialogRequest.TextEdit
            spacing: 8

            ReviewComposerTextField {
                id: editor

                objectName: "dialogEditor"
                Layout.fillWidth: true
                text: root.request.initialText
                placeholderText: root.request.hint
                minLines: 4
                maxLines: 10
                autofocus: root.request.kind === DialogRequest.TextEdit
                spoilerLabel: "SPOILER"
            }

            AppLabel {
                readonly property int length: editor.text.trim().length

                objectName: "dialogCounter"
                Layout.alignment: Qt.AlignRight
                text: length + "/" + root.request.minimumLength
                font.pixelSize: 11
                font.weight: Font.Bold
                color: length < root.request.minimumLength ? Theme.error : Theme.onSurfaceVariant
            }
        }

        ReelmondeDialogCancelSaveRow {
            Layout.fillWidth: true
            visible: root.request.kind !== DialogRequest.Info
            cancelLabel: root.request.cancelLabel
            saveLabel: root.request.confirmLabel
            destructive: root.request.destructive
            saving: root.request.saving
            onCancelClicked: {
                if (root.request.kind === DialogRequest.SaveChanges)
                    root.request.pressDiscard();
                else
                    root.request.dismiss();
            }
            onSaveClicked: {
                if (root.request.kind === DialogRequest.SaveChanges)
                    root.request.pressSave();
                else if (root.request.kind === DialogRequest.TextEdit)
                    root.request.finish(editor.text.trim());
                else
                    root.request.finish(true);
            }
        }

        ReelmondeDialogSingleActionRow {
            Layout.fillWidth: true
            visible: root.request.kind === DialogRequest.Info
            label: root.request.confirmLabel
            onClicked: root.request.finish(undefined)
        }
    }
}
