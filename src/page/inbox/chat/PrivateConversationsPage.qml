import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Inbox

/// The member's private conversations, 20 at a time, each opening its chat; the list reloads when the
/// chat closes.
Page {
    id: root

    /// The window's width: the refresh action shows above 800 px.
    readonly property real windowWidth: Window.window ? Window.window.width : width

    objectName: "privateConversationsPage"
    background: Rectangle {
        color: Theme.surface
    }

    header: AppTitleBar {
        title: S.privateMessages

        AppIconAction {
            objectName: "conversationsRefresh"
            visible: conversations.refreshActionShown(root.windowWidth)
            iconName: "refresh"
            tooltip: S.buttonReloadNotifications
            onClicked: conversations.reload()
        }
    }

    PrivateConversationsController {
        id: conversations

        objectName: "privateConversationsController"
    }

    AppSpinner {
        objectName: "conversationsSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: conversations.loading
    }

    EmptyDataWidget {
        objectName: "conversationsEmpty"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: !conversations.loading && conversations.empty
        iconName: "mail"
        title: S.messagesEmpty
    }

    ListView {
        id: list

        objectName: "conversationList"
        anchors.fill: parent
        visible: !conversations.loading && !conversations.empty
        clip: true
        topMargin: 8
        bottomMargin: 8
        model: conversations.conversations
        ScrollBar.vertical: ScrollBar {}

        delegate: ConversationTile {
            width: ListView.view.width
            onTapped: row => conversations.openChat(row)
        }

        // The spinner row, while another page may exist. It asks for that page once it comes within 250 px
        // of the view, checked again once the list is laid out; the rule and its timer live in the row, so they
        // go with it.
        footer: Item {
            id: moreRow

            readonly property bool wantsNextPage: list.visible && conversations.more && !conversations.loadingMore
                                                  && y - list.contentY < list.height + 250

            objectName: "conversationsMoreRow"
            width: list.width
            height: conversations.more ? 64 : 0
            visible: conversations.more
            onWantsNextPageChanged: {
                if (wantsNextPage)
                    settledCheck.restart();
            }

            Timer {
                id: settledCheck

                interval: 0
                onTriggered: {
                    // Rows that just arrived may not be laid out yet, which would leave the row near the top.
                    list.forceLayout();
                    if (moreRow.wantsNextPage)
                        conversations.loadMore();
                }
            }

            AppSpinner {
                anchors.centerIn: parent
                width: 28
                height: 28
            }
        }
    }

    ReelmondeRefreshIndicator {
        flickable: list
        visible: list.visible
        refreshing: conversations.loading
        onRefresh: conversations.reload()
    }
}
