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
        visible: conversations.pages.loading
    }

    LoadFailurePanel {
        objectName: "conversationsFailure"
        anchors.fill: parent
        visible: conversations.pages.loadState.failed && conversations.empty
        message: conversations.pages.loadState.errorText
        retryShown: conversations.pages.loadState.canRetry
        onRetry: conversations.reload()
    }

    EmptyDataWidget {
        objectName: "conversationsEmpty"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: conversations.pages.loadState.loaded && conversations.empty
        iconName: "mail"
        title: S.messagesEmpty
    }

    // The spinner row stands while another page may exist; the next page loads once it comes near the view.
    PagedListView {
        id: list

        objectName: "conversationList"
        anchors.fill: parent
        visible: !conversations.pages.loading && !conversations.empty
        topMargin: 8
        bottomMargin: 8
        pages: conversations.pages
        model: conversations.conversations
        spinnerWhileMore: true
        ScrollBar.vertical: ScrollBar {}

        delegate: ConversationTile {
            width: ListView.view.width
            onTapped: row => conversations.openChat(row)
        }
    }

    ReelmondeRefreshIndicator {
        flickable: list
        visible: list.visible
        refreshing: conversations.pages.loading
        onRefresh: conversations.reload()
    }
}
