import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Inbox

/// The member's notifications, 20 at a time, further pages while scrolling or while the rows do not fill
/// the view; a tap marks one read, the app bar reloads, marks all read or deletes all.
Page {
    id: root

    /// The window's width: the refresh action shows above 800 px.
    readonly property real windowWidth: Window.window ? Window.window.width : width

    objectName: "notificationsPage"
    background: Rectangle {
        color: Theme.surface
    }

    header: AppTitleBar {
        title: notifications.titleText(S.notificationsLabel, notifications.total)

        AppIconAction {
            objectName: "notificationsRefresh"
            visible: notifications.refreshActionShown(root.windowWidth)
            iconName: "refresh"
            tooltip: S.buttonReloadNotifications
            onClicked: notifications.reload()
        }
        AppIconAction {
            objectName: "notificationsMarkAll"
            visible: notifications.markAllShown
            iconName: "done_all"
            tooltip: S.markAllAsRead
            onClicked: notifications.confirmMarkAll()
        }
        AppIconAction {
            objectName: "notificationsDeleteAll"
            visible: !notifications.empty
            iconName: "delete"
            tooltip: S.deleteAllNotifications
            onClicked: notifications.confirmDeleteAll()
        }
    }

    NotificationsController {
        id: notifications

        objectName: "notificationsController"
    }

    AppSpinner {
        objectName: "notificationsSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: notifications.pages.loading
    }

    LoadFailurePanel {
        objectName: "notificationsFailure"
        anchors.fill: parent
        visible: notifications.pages.loadState.failed && notifications.empty
        message: notifications.pages.loadState.errorText
        retryShown: notifications.pages.loadState.canRetry
        onRetry: notifications.reload()
    }

    EmptyDataWidget {
        objectName: "notificationsEmpty"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: notifications.pages.loadState.loaded && notifications.empty
        iconName: "notifications"
        title: S.notificationsEmptyText
    }

    PagedListView {
        id: list

        objectName: "notificationList"
        anchors.fill: parent
        visible: !notifications.pages.loading && !notifications.empty
        topMargin: 8
        bottomMargin: 8
        pages: notifications.pages
        model: notifications.notifications
        endText: S.noMoreRecords
        ScrollBar.vertical: ScrollBar {}

        delegate: NotificationTile {
            width: ListView.view.width
            onTapped: row => notifications.activate(row)
        }
    }

    ReelmondeRefreshIndicator {
        flickable: list
        visible: list.visible
        refreshing: notifications.pages.loading
        onRefresh: notifications.reload()
    }

    // The busy layer covers the whole page, the app bar included, and takes every tap.
    Rectangle {
        objectName: "notificationsBusy"
        parent: root
        anchors.fill: parent
        z: 100
        visible: notifications.busy
        color: Theme.withAlpha(Theme.shadowColor, 0.25)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
        AppSpinner {
            anchors.centerIn: parent
            width: 40
            height: 40
        }
    }
}
