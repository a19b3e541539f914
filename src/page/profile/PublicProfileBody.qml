import QtQuick
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// The profile of the member shown: the header scrolls away above the tab bar, which then stays at the top
/// over the current tab's content. The wheel moves the header first, then the tab's list; pull-to-refresh
/// watches only the current tab's own list (the lists inside the tabs, never the page around them). Each tab
/// is made when first chosen and made again, with a new key, after a refresh.
Item {
    id: root

    required property PublicUserProfileController profile
    /// The window's width (tab bar and header layouts).
    property real windowWidth: width
    /// The current tab's own list, which pull-to-refresh watches.
    property Flickable currentList: null
    /// How wide a tab's content stands at most, centred on wider windows (the review thread's column).
    readonly property real maxContentWidth: 900

    /// A follow list was asked for.
    signal followSheetRequested(bool following)
    signal soulmatesSheetRequested
    signal blockedSheetRequested(bool blockedMe)

    /// The first vertical list inside `item`, nearest first.
    function innerList(item) {
        let queue = item ? [item] : [];
        while (queue.length > 0) {
            const next = queue.shift();
            if (next !== item && next.visible && next.flickableDirection !== undefined && next.contentY !== undefined
                    && next.flickableDirection !== Flickable.HorizontalFlick && next.orientation !== ListView.Horizontal)
                return next;
            for (let i = 0; i < next.children.length; ++i)
                queue.push(next.children[i]);
        }
        return null;
    }

    objectName: "profileBody"

    Flickable {
        id: outer

        objectName: "profileScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: header.height + tabBar.height + tabArea.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        clip: true

        PublicProfileHeader {
            id: header

            width: outer.width
            height: implicitHeight
            profile: root.profile
            windowWidth: root.windowWidth
            onFollowSheetRequested: following => root.followSheetRequested(following)
            onSoulmatesSheetRequested: root.soulmatesSheetRequested()
            onBlockedSheetRequested: blockedMe => root.blockedSheetRequested(blockedMe)
        }

        PublicProfileTabBar {
            id: tabBar

            y: header.height
            width: outer.width
            currentIndex: root.profile.tabIndex
            fullWidth: root.profile.tabBarFullWidth(root.windowWidth)
            raised: outer.contentY >= header.height - 0.5 && header.height > 0
            onTabChosen: index => root.profile.tabIndex = index
        }

        Item {
            id: tabArea

            objectName: "profileTabArea"
            y: header.height + tabBar.height
            width: outer.width
            height: Math.max(0, outer.height - tabBar.height)

            Repeater {
                id: slots

                model: 7

                Item {
                    id: slot

                    required property int index
                    property bool visited: slot.index === root.profile.tabIndex
                    // Read through the properties it is made of, so that the binding follows them.
                    readonly property string key: root.profile.refreshCounter >= 0 && root.profile.shownUserId >= 0
                                                  ? root.profile.tabKey(slot.index) : ""

                    anchors.fill: parent
                    visible: slot.index === root.profile.tabIndex
                    onVisibleChanged: {
                        if (visible)
                            visited = true;
                    }

                    // A new key makes the tab again, so that it starts afresh and loads its data.
                    Repeater {
                        model: slot.visited ? [slot.key] : []

                        Loader {
                            required property string modelData

                            objectName: modelData
                            x: Math.round((slot.width - width) / 2)
                            width: Math.min(slot.width, root.maxContentWidth)
                            height: slot.height
                            sourceComponent: [aboutTab, watchesTab, ratingsTab, reviewsTab, listsTab, statsTab,
                                historyTab][slot.index]
                        }
                    }
                }
            }
        }
    }

    ReelmondeRefreshIndicator {
        objectName: "profileRefresh"
        // Over the tab area: the watched list lies deep inside the tab, where no anchor reaches.
        anchors.fill: undefined
        x: 0
        y: tabArea.y - outer.contentY
        width: outer.width
        height: tabArea.height
        flickable: root.currentList
        refreshing: root.profile.refreshing
        visible: root.currentList !== null
        onRefresh: root.profile.refresh()
    }

    // Over the tabs: the wheel first scrolls the header away, and brings it back once the tab's list is at
    // its top; otherwise it goes on to the tab.
    MouseArea {
        // Above the refresh indicator, which then hears an upward wheel only once the header is all back.
        z: 11
        x: 0
        y: tabArea.y - outer.contentY
        width: outer.width
        height: tabArea.height
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const delta = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y;
            const listAtTop = root.currentList === null || root.currentList.atYBeginning;
            if (delta < 0 && !outer.atYEnd) {
                outer.contentY = Math.min(outer.contentHeight - outer.height, outer.contentY - delta);
                wheel.accepted = true;
            } else if (delta > 0 && listAtTop && !outer.atYBeginning) {
                outer.contentY = Math.max(0, outer.contentY - delta);
                wheel.accepted = true;
            } else {
                wheel.accepted = false;
            }
        }
    }

    // The tabs build their lists as their data arrives; the watched list follows.
    Timer {
        interval: 200
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: {
            const list = root.innerList(slots.itemAt(root.profile.tabIndex));
            if (list !== root.currentList)
                root.currentList = list;
        }
    }

    Component {
        id: aboutTab

        UserProfileAboutTab {
            user: root.profile.user
        }
    }
    Component {
        id: watchesTab

        UserProfileWatchesTab {
            userId: root.profile.shownUserId
            isOwnProfile: root.profile.isOwnProfile
        }
    }
    Component {
        id: ratingsTab

        UserProfileRatingsTab {
            userId: root.profile.shownUserId
            isOwnProfile: root.profile.isOwnProfile
        }
    }
    Component {
        id: reviewsTab

        UserProfileReviewsTab {
            userId: root.profile.shownUserId
            isOwnProfile: root.profile.isOwnProfile
        }
    }
    Component {
        id: listsTab

        UserProfileListsTab {
            userId: root.profile.shownUserId
            isOwnProfile: root.profile.isOwnProfile
            ownerName: root.profile.header.ownerName ?? ""
        }
    }
    Component {
        id: statsTab

        UserProfileStatsTab {
            userId: root.profile.shownUserId
            isCommunity: false
        }
    }
    Component {
        id: historyTab

        UserProfileHistoryTab {
            userId: root.profile.shownUserId
            historyPage: Component {
                MycredTicketHistoryPage {
                    fixedUserId: root.profile.shownUserId
                    embedded: true
                }
            }
        }
    }
}
