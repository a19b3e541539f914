import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Inbox

/// The one-to-one conversation with another member: the history with the newest message at the bottom,
/// older pages when scrolling up, the input bar with its emoji panel, or the blocked state.
Page {
    id: root

    /// The other member's id (from the route).
    property int userId: 0
    /// The other member's user name, shown in the app bar.
    property string username
    /// The other member's picture.
    property string avatarUrl
    /// The window's width: the bubbles and the emoji grid follow it.
    readonly property real windowWidth: Window.window ? Window.window.width : width

    /// Closes the emoji panel and takes the focus from the field: a tap on the page outside its controls.
    function dismissInput() {
        chat.emojiPanelShown = false;
        if (inputBar.field.activeFocus)
            root.forceActiveFocus();
    }

    objectName: "privateChatPage"
    background: Rectangle {
        color: Theme.surface
    }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle {
            color: Theme.surface

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.cardBorderColor
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 16
            spacing: 8

            AppButton {
                objectName: "appBarBack"
                visible: AppRouter.canGoBack
                variant: "text"
                iconName: "nav_back"
                foregroundOverride: Theme.onSurface
                onClicked: AppNavigation.popOrGoHome()
            }
            UserAvatar {
                objectName: "chatAvatar"
                Layout.leftMargin: AppRouter.canGoBack ? 0 : 12
                source: root.avatarUrl
                name: root.username
                size: 36
            }
            AppLabel {
                objectName: "chatTitle"
                Layout.fillWidth: true
                text: root.username
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 18
                font.weight: Font.DemiBold

                TapHandler {
                    onTapped: root.dismissInput()
                }
            }
        }
    }

    PrivateChatController {
        id: chat

        objectName: "privateChatController"
        userId: root.userId
        onDraftReplaced: caret => inputBar.field.replaceText(chat.draft, caret)
        onFieldFocusRequested: focus => {
            if (focus)
                inputBar.field.forceActiveFocus();
            else if (inputBar.field.activeFocus)
                root.forceActiveFocus();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            TapHandler {
                onTapped: root.dismissInput()
            }

            AppSpinner {
                objectName: "chatSpinner"
                anchors.centerIn: parent
                visible: chat.loading
            }

            EmptyDataWidget {
                objectName: "blockedState"
                anchors.fill: parent
                anchors.margins: 24
                visible: !chat.loading && chat.blocked
                iconName: "block"
                title: S.blockedLabel
                subtitle: S.messagesBlockedBody
            }

            LoadFailurePanel {
                objectName: "chatFailure"
                anchors.fill: parent
                visible: chat.loadState.failed && chat.empty
                message: chat.loadState.errorText
                onRetry: chat.retry()
            }

            AppLabel {
                objectName: "noMessagesText"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                visible: chat.loadState.loaded && !chat.blocked && chat.empty
                text: S.messagesNoMessages
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 15
                color: Theme.withAlpha(Theme.onSurface, 0.7)
            }

            ListView {
                id: list

                /// The newest message is in sight: it stays so when the list gets shorter (the edit strip
                /// or the emoji panel opening), instead of slipping under them.
                property bool showingNewest: true

                objectName: "messageList"
                anchors.fill: parent
                visible: !chat.loading && !chat.blocked && !chat.empty
                clip: true
                // Row 0 is the newest: drawn at the bottom, the oldest end at the top.
                verticalLayoutDirection: ListView.BottomToTop
                model: chat.messages
                topMargin: 8
                bottomMargin: 8
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true
                ScrollBar.vertical: ScrollBar {}

                delegate: ChatMessageBubble {
                    maxBubbleWidth: 0.72 * root.windowWidth
                    onMenuRequested: id => {
                        messageMenu.messageId = id;
                        messageMenu.open();
                    }
                }

                // At the top: the oldest end of the reversed list.
                footer: Item {
                    width: list.width
                    height: chat.loadingOlder ? 48 : 0

                    AppSpinner {
                        objectName: "olderSpinner"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: chat.loadingOlder
                    }
                }

                onMovementEnded: showingNewest = atYEnd
                onHeightChanged: {
                    if (showingNewest)
                        positionViewAtBeginning();
                }
                // Within 200 px of the oldest end, the page before the oldest message is asked for.
                onContentYChanged: {
                    if (contentY - originY <= 200)
                        chat.loadOlder();
                }
            }
        }

        ChatInputBar {
            id: inputBar

            objectName: "chatInputBar"
            Layout.fillWidth: true
            visible: !chat.blocked
            controller: chat
        }

        EmojiPanel {
            objectName: "emojiPanel"
            Layout.fillWidth: true
            Layout.preferredHeight: 280
            visible: chat.emojiPanelShown && !chat.blocked
            columns: root.windowWidth > 800 ? 16 : 9
            onPicked: emoji => {
                EmojiRecents.use(emoji);
                chat.insertEmoji(emoji, inputBar.field.selectionStart, inputBar.field.selectionEnd);
            }
        }
    }

    // The message menu, at the top right of the window.
    AppMenu {
        id: messageMenu

        property int messageId: 0

        objectName: "messageMenu"
        parent: Overlay.overlay
        x: parent ? parent.width - width - 8 : 0
        y: 8
        width: 200

        ChatMenuItem {
            objectName: "menuEdit"
            text: S.messagesEdit
            iconName: "edit"
            onTriggered: chat.startEdit(messageMenu.messageId)
        }
        ChatMenuItem {
            objectName: "menuDelete"
            text: S.messagesDelete
            iconName: "delete"
            tint: Theme.error
            onTriggered: chat.confirmDelete(messageMenu.messageId)
        }
    }
}
