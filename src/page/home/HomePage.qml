import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Cast
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// The signed-in member's home page, the page of "/home". Wider than 800 px: the brand and the Library,
/// Social and Tickets menus in the app bar choose one section for the body. Otherwise: a pager of four
/// pages (Home, Library, Social, Tickets) with a bottom bar. A back request with nothing to go back to
/// asks before the application closes.
Page {
    id: root

    /// The shell state, for the views and the tests.
    readonly property HomeShell shell: homeShell
    /// The feed's data and actions, for the views and the tests.
    readonly property HomeFeed feed: homeFeed
    /// The unread counts of the app bar, which the feed's timer refreshes.
    readonly property HomeUnreadCounts unreadCounts: homeUnreadCounts
    /// The member's panel and app-bar button state.
    readonly property HomeUserPanel userPanel: homeUserPanel

    function openLibraryShortcuts() {
        UiKit.showDraggableAppSheet(shortcutsSheet, S.menuLibrary, { intrinsicHeight: true, style: SheetRequest.Compact });
    }

    objectName: "homePage"
    background: Rectangle {
        color: Theme.surface
    }

    HomeShell {
        id: homeShell

        windowWidth: root.Window.width
        onFocusReleaseRequested: root.forceActiveFocus()
        onLibraryShortcutsSheetRequested: root.openLibraryShortcuts()
        onFeedRefreshRequested: soft => homeFeed.refresh(soft)
    }

    HomeUnreadCounts {
        id: homeUnreadCounts

        objectName: "homeUnreadCounts"
    }

    HomeFeed {
        id: homeFeed

        objectName: "homeFeedState"
        unreadCounts: homeUnreadCounts
    }

    HomeUserPanel {
        id: homeUserPanel

        objectName: "homeUserPanelState"
    }

    Connections {
        function onHomeBackRequested() {
            homeShell.showExitAppDialog();
        }

        target: AppNavigation
    }

    header: Rectangle {
        objectName: "homeAppBar"
        implicitHeight: 60
        color: Theme.primary

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 0

            // The narrow layout's playing-on-TV banner takes the brand's place while a cast runs.
            CastHomeAppBarTitle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                isDesktop: homeShell.desktop
                child: homeShell.desktop ? desktopTopNav : mobileBrand
            }
            Row {
                objectName: "homeAppBarActions"
                Layout.alignment: Qt.AlignVCenter

                // The wide layout's playing-on-TV indicator, while a cast runs.
                CastDesktopAppBarIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: homeShell.desktop && CastService.showGlobalBanner
                }
                HomeCountingButton {
                    objectName: "homeMessagesButton"
                    desktop: homeShell.desktop
                    count: homeUnreadCounts.unreadMessagesCount
                    badgeText: homeUnreadCounts.badgeText(count)
                    idleIcon: "mail"
                    activeIcon: "mail_filled"
                    tooltip: S.privateMessages
                    onClicked: homeUnreadCounts.openConversations()
                }
                HomeAppBarDivider {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: homeShell.desktop
                }
                HomeCountingButton {
                    objectName: "homeNotificationsButton"
                    desktop: homeShell.desktop
                    count: homeUnreadCounts.unreadNotificationsCount
                    badgeText: homeUnreadCounts.badgeText(count)
                    idleIcon: "notifications"
                    activeIcon: "notifications_active"
                    tooltip: S.notificationsLabel
                    onClicked: homeUnreadCounts.openNotifications()
                }
                HomeAppBarDivider {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: homeShell.desktop
                }
                HomeUserButton {
                    desktop: homeShell.desktop
                    member: homeUserPanel.member
                    onClicked: userPanelSheet.open()
                }
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 0.5
            color: Theme.withAlpha(Theme.onPrimary, 0.2)
        }
    }

    footer: HomeBottomBar {
        visible: !homeShell.desktop
        shell: homeShell
    }

    // Messages stand above the bottom bar while this page is the one shown.
    Binding {
        target: UiKit.snackBar
        property: "bottomInset"
        value: root.footer.height
        when: root.footer.visible && root.StackView.status === StackView.Active
        restoreMode: Binding.RestoreValue
    }

    Loader {
        objectName: "homeBody"
        anchors.fill: parent
        sourceComponent: homeShell.desktop ? desktopBody : mobileBody
    }

    Component {
        id: desktopTopNav

        DesktopTopNav {
            shell: homeShell
        }
    }

    Component {
        id: mobileBrand

        Item {
            HomeBrand {
                objectName: "homeMobileBrand"
                // Anchored, so it stands at the start of the bar in either direction.
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width)
                nameSize: 22
                onClicked: AppNavigation.openContactPage()
            }
        }
    }

    Component {
        id: feedView

        HomeFeedSlot {
            feed: homeFeed
            panel: homeUserPanel
        }
    }

    Component {
        id: activityTab

        HomeActivityTab {
            compact: homeShell.activityCompact
        }
    }

    Component {
        id: desktopBody

        ColumnLayout {
            spacing: 0

            HomeSectionTitleBar {
                Layout.fillWidth: true
                visible: title !== ""
                title: homeShell.desktopBody.panelTitleKey ? S[homeShell.desktopBody.panelTitleKey] : ""
            }
            EmbeddedPageSlot {
                objectName: "desktopSectionSlot"
                Layout.fillWidth: true
                Layout.fillHeight: true
                pageKey: homeShell.desktopBodyKey
                page: homeShell.desktopBody
                pageComponent: homeShell.desktopBody.feed ? feedView : null
            }
        }
    }

    Component {
        id: mobileBody

        SwipeView {
            id: pager

            property bool ready: false
            property int moveDuration: 250

            // A tab's page is built once any of it slides into the pager's view.
            function shows(slot) {
                return slot.width > 0 && slot.x < pagerList.contentX + pagerList.width
                    && slot.x + slot.width > pagerList.contentX;
            }
            function moveTo(index, animated) {
                if (currentIndex === index)
                    return;
                if (!animated) {
                    moveDuration = 0;
                    currentIndex = index;
                    Qt.callLater(() => pager.moveDuration = 250);
                } else {
                    currentIndex = index;
                }
            }

            objectName: "homePager"
            clip: true
            onCurrentIndexChanged: {
                if (ready)
                    homeShell.mobilePageChanged(currentIndex);
            }
            Component.onCompleted: {
                moveTo(homeShell.mobileTabIndex, false);
                ready = true;
                homeShell.pagerAttached = true;
            }
            Component.onDestruction: {
                if (homeShell)
                    homeShell.pagerAttached = false;
            }

            Connections {
                function onPagerMoveRequested(index, animated) {
                    pager.moveTo(index, animated);
                }

                target: homeShell
            }

            contentItem: ListView {
                id: pagerList

                model: pager.contentModel
                interactive: pager.interactive
                currentIndex: pager.currentIndex
                focus: pager.focus
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                boundsBehavior: Flickable.StopAtBounds
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: 0
                highlightMoveDuration: pager.moveDuration
                maximumFlickVelocity: 4 * width
            }

            HomeFeedSlot {
                feed: homeFeed
                panel: homeUserPanel
            }
            EmbeddedPageSlot {
                id: librarySlot

                objectName: "mobileLibrarySlot"
                inView: pager.shows(librarySlot)
                pageKey: homeShell.libraryKey
                page: homeShell.libraryPage
            }
            EmbeddedPageSlot {
                id: activitySlot

                objectName: "mobileActivitySlot"
                inView: pager.shows(activitySlot)
                pageKey: homeShell.activityKey
                pageComponent: activityTab
            }
            EmbeddedPageSlot {
                id: ticketsSlot

                objectName: "mobileTicketsSlot"
                inView: pager.shows(ticketsSlot)
                pageKey: homeShell.ticketsKey
                page: homeShell.ticketsPage
            }
        }
    }

    HomeUserPanelSheet {
        id: userPanelSheet

        // Over the body and the app bar, under the pages pushed from it.
        parent: root
        anchors.fill: parent
        panel: homeUserPanel
        shell: homeShell
    }

    Component {
        id: shortcutsSheet

        LibraryShortcutsSheetContent {
            shell: homeShell
        }
    }
}
