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
        onFillCheckRequested: Qt.callLater(list.checkFill)
    }

    AppSpinner {
        objectName: "notificationsSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: notifications.loading
    }

    EmptyDataWidget {
        objectName: "notificationsEmpty"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: !notifications.loading && notifications.empty
        iconName: "notifications"
        title: S.notificationsEmptyText
    }

    ListView {
        id: list

        /// How far the list can scroll.
        readonly property real maximumExtent: contentHeight + topMargin + bottomMargin - height

        /// The check after layout: measures the laid-out list and lets the controller decide.
        function checkFill() {
            list.forceLayout();
            notifications.checkFill(list.visible, list.maximumExtent);
        }

        objectName: "notificationList"
        anchors.fill: parent
        visible: !notifications.loading && !notifications.empty
        clip: true
        topMargin: 8
        bottomMargin: 8
        model: notifications.notifications
        ScrollBar.vertical: ScrollBar {}

        delegate: NotificationTile {
            width: ListView.view.width
            onTapped: row => notifications.activate(row)
        }

        footer: Item {
            width: ListView.view.width
            height: 56

            AppSpinner {
                objectName: "notificationsMoreSpinner"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: notifications.footer === NotificationsController.Spinner
            }
            AppLabel {
                objectName: "notificationsNoMore"
                anchors.centerIn: parent
                visible: notifications.footer === NotificationsController.NoMoreRecords
                text: S.noMoreRecords
                color: Theme.withAlpha(Theme.onSurface, 0.6)
            }
        }

        onContentYChanged: notifications.scrolled(list.contentY - list.originY + list.topMargin, list.maximumExtent)
    }

    ReelmondeRefreshIndicator {
        flickable: list
        visible: list.visible
        refreshing: notifications.loading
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
