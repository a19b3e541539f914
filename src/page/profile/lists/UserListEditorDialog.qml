import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// The list editor: name, description and visibility of a new list or of one's own custom list. Save
/// closes it once the site has saved the list; a failed save keeps the input and says so.
ReelmondeAlertDialog {
    id: root

    /// The list edited (a UserList), or null for a new one.
    property var existing: null
    readonly property alias editor: editor

    /// The list was saved: the panel reloads.
    signal savedList

    objectName: "listEditorDialog"
    title: editor.title
    closePolicy: editor.saving ? Popup.NoAutoClose : (Popup.CloseOnPressOutside | Popup.CloseOnEscape)
    onOpened: nameField.forceActiveFocus()
    onClosed: destroy()

    UserListEditorState {
        id: editor

        existing: root.existing
        onSaved: {
            root.savedList();
            root.close();
        }
        onSaveFailed: message => UiKit.showCustomSnackBar(message, -1, buttons)
    }

    contentItem: ColumnLayout {
        spacing: 0

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: fields.implicitHeight
            contentWidth: availableWidth

            ColumnLayout {
                id: fields

                width: parent.width
                spacing: 0

                AppLabel {
                    text: S.userListsNameLabel
                    font.pixelSize: 13
                    color: Theme.inputLabelColor
                    Layout.bottomMargin: 4
                }

                AppTextField {
                    id: nameField

                    objectName: "listNameField"
                    Layout.fillWidth: true
                    text: editor.name
                    errorText: editor.nameError
                    enabled: !editor.saving
                    // The editor cuts the name at its limit in characters, which the field's own limit (in
                    // UTF-16 units) would count twice for an emoji; the field then shows the cut name.
                    onTextEdited: {
                        editor.name = text
                        if (text !== editor.name) {
                            const cursor = cursorPosition
                            text = editor.name
                            cursorPosition = Math.min(cursor, text.length)
                        }
                    }
                    onAccepted: editor.save()
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4

                    AppLabel {
                        objectName: "listNameError"
                        Layout.fillWidth: true
                        text: editor.nameError
                        color: Theme.error
                        font.pixelSize: 12
                    }

                    AppLabel {
                        objectName: "listNameCounter"
                        text: editor.nameCounter
                        color: Theme.hintColor
                        font.pixelSize: 12
                    }
                }

                AppLabel {
                    Layout.topMargin: 12
                    Layout.bottomMargin: 4
                    text: S.userListsDescriptionLabel
                    font.pixelSize: 13
                    color: Theme.inputLabelColor
                }

                ReelmondeNotesTextArea {
                    id: descriptionField

                    objectName: "listDescriptionField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(implicitHeight, 3 * font.pixelSize * 1.4 + topPadding + bottomPadding)
                    maxLineCount: editor.descriptionLineLimit
                    maxConsecutiveNewlines: 1
                    maxCharacters: editor.descriptionLimit
                    horizontalAlignment: TextEdit.AlignJustify
                    enabled: !editor.saving
                    Component.onCompleted: replaceText(editor.description, editor.description.length)
                    onTextChanged: Qt.callLater(() => editor.description = descriptionField.text)
                }

                AppLabel {
                    objectName: "listDescriptionCounter"
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 4
                    text: editor.descriptionCounter
                    color: Theme.hintColor
                    font.pixelSize: 12
                }

                AppLabel {
                    Layout.topMargin: 16
                    text: S.userListsPublicLabel
                    font.weight: Font.Bold
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8

                    Repeater {
                        model: [
                            { "isPublic": true, "icon": "lock_open", "label": S.userListsPublicBadge, "name": "publicToggle" },
                            { "isPublic": false, "icon": "lock", "label": S.userListsPrivateBadge, "name": "privateToggle" }
                        ]

                        AbstractButton {
                            id: toggle

                            required property var modelData
                            readonly property bool selected: editor.isPublic === modelData.isPublic
                            readonly property color iconColor: selected ? Theme.onSecondary
                                                             : (modelData.isPublic ? editor.publicColor : editor.privateColor)

                            objectName: modelData.name
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.preferredHeight: 48
                            checkable: false
                            hoverEnabled: true
                            Accessible.name: modelData.label
                            Accessible.checked: selected
                            onClicked: if (!editor.saving) editor.isPublic = modelData.isPublic

                            background: Rectangle {
                                radius: 8
                                color: toggle.selected ? Theme.secondary
                                     : (toggle.hovered ? Theme.withAlpha(Theme.onSurface, 0.06) : "transparent")
                                border.width: toggle.selected ? 0 : 1
                                border.color: Theme.outline
                            }
                            contentItem: Item {
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 8

                                    AppIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: toggle.modelData.icon
                                        size: 20
                                        color: toggle.iconColor
                                    }

                                    AppLabel {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: toggle.modelData.label
                                        font.weight: Font.DemiBold
                                        color: toggle.selected ? Theme.onSecondary : Theme.onSurface
                                    }
                                }
                            }
                        }
                    }
                }

                AppLabel {
                    objectName: "listVisibilityHint"
                    Layout.topMargin: 8
                    Layout.fillWidth: true
                    text: editor.visibilityHint
                    color: Theme.hintColor
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
        }

        ReelmondeDialogCancelSaveRow {
            id: buttons

            Layout.fillWidth: true
            Layout.topMargin: 20
            cancelLabel: S.buttonCancel
            saveLabel: S.userListsSaveButton
            saving: editor.saving
            onCancelClicked: root.close()
            onSaveClicked: editor.save()
        }
    }
}
