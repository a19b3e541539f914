import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Inbox

/// The chat's input bar: the edit strip while an own message is being edited, then the emoji button, the
/// field (1 to 5 lines) and the send control.
Rectangle {
    id: root

    required property PrivateChatController controller
    /// The text field, for the page's focus and emoji handling.
    readonly property alias field: input

    implicitHeight: column.implicitHeight + 1
    color: Theme.surface

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.cardBorderColor
    }

    ColumnLayout {
        id: column

        y: 1
        width: parent.width
        spacing: 0

        RowLayout {
            objectName: "editStrip"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 4
            Layout.topMargin: 4
            visible: root.controller.editing
            spacing: 12

            AppIcon {
                name: "edit"
                size: 18
                color: Theme.secondary
            }
            AppLabel {
                objectName: "editStripText"
                Layout.fillWidth: true
                text: root.controller.editingOriginalText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.withAlpha(Theme.onSurface, 0.75)
            }
            AppButton {
                objectName: "cancelEditButton"
                variant: "text"
                iconName: "close"
                foregroundOverride: Theme.onSurface
                onClicked: root.controller.cancelEdit()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8

            AppButton {
                objectName: "emojiButton"
                Layout.alignment: Qt.AlignBottom
                variant: "text"
                iconName: root.controller.emojiPanelShown ? "keyboard" : "emoji"
                iconSize: 24
                foregroundOverride: Theme.withAlpha(Theme.onSurface, 0.75)
                enabled: root.controller.inputEnabled
                focusPolicy: Qt.NoFocus
                onClicked: root.controller.toggleEmojiPanel()
            }

            ScrollView {
                id: scroller

                // Grows with the text up to five lines, then scrolls.
                readonly property real lineHeight: fontMetrics.lineSpacing

                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredHeight: Math.min(input.implicitHeight, 5 * lineHeight + input.topPadding + input.bottomPadding)
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                FontMetrics {
                    id: fontMetrics

                    font: input.font
                }

                ReelmondeNotesTextArea {
                    id: input

                    objectName: "messageField"
                    maxLineCount: 5
                    maxConsecutiveNewlines: 1
                    placeholderText: S.messagesTypeHint
                    enabled: root.controller.inputEnabled
                    topPadding: 10
                    bottomPadding: 10
                    font.pixelSize: 15
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onTextChanged: root.controller.draft = text
                    Keys.onPressed: event => {
                        event.accepted = root.controller.handleKey(event.key, event.isAutoRepeat);
                    }
                    // A tap into the field closes the emoji panel.
                    onPressed: root.controller.emojiPanelShown = false
                }
            }

            Item {
                Layout.alignment: Qt.AlignBottom
                implicitWidth: 44
                implicitHeight: 44

                AppSpinner {
                    objectName: "sendSpinner"
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    visible: root.controller.sending
                }

                AppButton {
                    id: sendButton

                    objectName: "sendButton"
                    anchors.fill: parent
                    visible: !root.controller.sending
                    enabled: root.controller.inputEnabled
                    iconName: root.controller.editing ? "check" : "send"
                    iconSize: 22
                    focusPolicy: Qt.NoFocus
                    background: Rectangle {
                        radius: width / 2
                        color: sendButton.enabled ? Theme.secondary : Theme.withAlpha(Theme.onSurface, 0.12)
                        opacity: sendButton.down ? 0.8 : 1
                    }
                    foregroundOverride: sendButton.enabled ? Theme.onSecondary : Theme.onSurface
                    onClicked: root.controller.submit()
                }
            }
        }
    }
}
