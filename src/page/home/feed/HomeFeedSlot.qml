import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// The home feed: the member's own card, then the rows of resume points, recommendations, popular
/// entries, what members play and watched and who is online, each shown by its own rule. Pulling the
/// feed down reloads every row.
Item {
    id: root

    required property HomeFeed feed
    required property HomeUserPanel panel
    /// Cards and rows take their roomy sizes from 600 px on.
    readonly property bool wide: root.Window.width >= 600

    objectName: "homeFeed"

    Flickable {
        id: flick

        objectName: "homeFeedList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height + 1, column.implicitHeight + 16)
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        // The extra pixel above lets a short feed be pulled to refresh; it is no reason for a scroll bar.
        ScrollBar.vertical: ScrollBar {
            objectName: "homeFeedScrollBar"
            policy: column.implicitHeight + 16 > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column

            x: 8
            y: 8
            width: flick.width - 16
            spacing: 12

            HomeProfileShortcutCard {
                Layout.fillWidth: true
                Layout.bottomMargin: 8 - column.spacing + 8
                visible: root.panel.hasShortcutCard
                member: root.panel.member
                onClicked: root.panel.navigateToMyProfile()
            }

            // Continue watching.
            HomeFeedSectionHeader {
                objectName: "homeContinueHeader"
                Layout.fillWidth: true
                visible: root.feed.continueWatching.rows.count > 0
                icon: "circle_play"
                title: S.continueWatchingTitle
                busy: root.feed.continueWatching.loading || root.feed.continueWatching.refreshing
            }
            HomeFeedRow {
                objectName: "homeContinueRow"
                Layout.fillWidth: true
                visible: root.feed.continueWatching.rows.count > 0
                wide: root.wide
                model: root.feed.continueWatching.rows
                delegate: HomeContinueCard {
                    width: ListView.view.cardWidth
                    height: ListView.view.height - (root.wide ? 18 : 0)
                    compact: !root.wide
                    onOpenRequested: index => root.feed.openContinueEntry(index)
                    onContinueRequested: index => root.feed.continuePlaying(index)
                    onRemoveRequested: index => root.feed.dismissProgress(index)
                }
            }

            // For you.
            HomeFeedSectionHeader {
                objectName: "homeForYouHeader"
                Layout.fillWidth: true
                visible: root.feed.forYou.rows.count > 0
                icon: "auto_awesome"
                title: S.homeForYouTitle
                busy: root.feed.forYou.loading
            }
            HomeFeedRow {
                objectName: "homeForYouRow"
                Layout.fillWidth: true
                visible: root.feed.forYou.rows.count > 0
                wide: root.wide
                model: root.feed.forYou.rows
                delegate: LibraryCompactGridTile {
                    required property int index

                    objectName: "homeForYouCard"
                    width: ListView.view.cardWidth
                    height: ListView.view.height - (root.wide ? 18 : 0)
                    showAporteInfo: false
                    onTapped: root.feed.openForYouEntry(index)
                }
            }

            // Popular: always shown, with its period chooser.
            HomeFeedSectionHeader {
                objectName: "homePopularHeader"
                Layout.fillWidth: true
                icon: "whatshot"
                title: S.homePopularWatchesTitle
                busy: root.feed.popular.loading

                ReelmondeSortMenuButton {
                    objectName: "homePopularPeriodChooser"
                    width: Math.min(implicitWidth, 160)
                    compact: true
                    tooltip: S.homePopularPeriodFilterLabel
                    values: ["today", "week7", "month", "year", "all"]
                    currentValue: root.feed.popular.period
                    currentLabel: root.feed.popular.periodLabel(root.feed.popular.period, S.localeName)
                    labelFor: value => root.feed.popular.periodLabel(value, S.localeName)
                    onSelected: value => root.feed.popular.choose(value)
                }
            }
            HomeFeedRow {
                objectName: "homePopularRow"
                Layout.fillWidth: true
                visible: root.feed.popular.rows.count > 0
                wide: root.wide
                model: root.feed.popular.rows
                delegate: HomePopularWatchCard {
                    width: ListView.view.cardWidth
                    height: ListView.view.height - (root.wide ? 18 : 0)
                    onOpenRequested: index => root.feed.openPopularEntry(index)
                }
            }
            AppLabel {
                objectName: "homePopularEmpty"
                Layout.fillWidth: true
                visible: root.feed.popular.rows.count === 0 && !root.feed.popular.loading
                text: S.homePopularEmpty
                color: Theme.hintColor
            }

            HomeRecentSection {
                objectName: "homeRecentWatchingSection"
                Layout.fillWidth: true
                feed: root.feed
                watched: false
                wide: root.wide
            }
            HomeRecentSection {
                objectName: "homeRecentWatchedSection"
                Layout.fillWidth: true
                feed: root.feed
                watched: true
                wide: root.wide
            }

            // Online now.
            HomeFeedSectionHeader {
                objectName: "homeOnlineHeader"
                Layout.fillWidth: true
                visible: root.feed.online.rows.count > 0
                icon: "people"
                title: S.homeOnlineUsersTitle
                busy: root.feed.online.loading
            }
            HomeFeedRow {
                objectName: "homeOnlineRow"
                Layout.fillWidth: true
                Layout.preferredHeight: root.wide ? 120 : 104
                visible: root.feed.online.rows.count > 0
                wide: root.wide
                model: root.feed.online.rows
                delegate: HomeOnlineUserChip {
                    onOpenRequested: index => root.feed.openOnlineUser(index)
                }
            }
        }
    }

    ReelmondeRefreshIndicator {
        id: refresher

        flickable: flick
        onRefresh: {
            refreshing = true;
            root.feed.refresh(false);
        }

        Connections {
            function onRefreshFinished() {
                refresher.refreshing = false;
            }

            target: root.feed
        }
    }
}
