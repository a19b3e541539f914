import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// What members play now, or what they watched lately: shown while it has rows or the member chose
/// "Users I follow", so the chooser stays to switch back.
ColumnLayout {
    id: root

    required property HomeFeed feed
    /// Logged watches instead of playback now.
    required property bool watched
    property bool wide: true
    readonly property HomeFeedRowModel rows: root.watched ? root.feed.recentWatchedRows : root.feed.recentWatchingRows
    readonly property string scope: root.watched ? root.feed.recentWatchedUserScope : root.feed.recentWatchingUserScope
    readonly property bool busy: root.watched ? root.feed.recentWatchedLoading : root.feed.recentWatchingLoading

    visible: root.rows.count > 0 || root.scope === "following"
    spacing: 12

    HomeFeedSectionHeader {
        Layout.fillWidth: true
        icon: root.watched ? "visibility" : "people"
        title: root.watched ? S.recentWatchedOthersTitle : S.recentWatchingOthersTitle
        busy: root.busy

        ReelmondeSortMenuButton {
            objectName: "homeRecentScopeChooser"
            width: Math.min(implicitWidth, 160)
            compact: true
            tooltip: S.userScopeFilterLabel
            values: ["all", "following"]
            currentValue: root.scope
            currentLabel: root.feed.userScopeLabel(root.scope, S.localeName)
            labelFor: value => root.feed.userScopeLabel(value, S.localeName)
            onSelected: value => {
                if (root.watched)
                    root.feed.chooseRecentWatchedUserScope(value);
                else
                    root.feed.chooseRecentWatchingUserScope(value);
            }
        }
    }
    HomeFeedRow {
        Layout.fillWidth: true
        visible: root.rows.count > 0
        wide: root.wide
        model: root.rows
        delegate: HomeRecentWatchingCard {
            width: ListView.view.cardWidth
            height: ListView.view.height - (root.wide ? 18 : 0)
            onOpenEntryRequested: index => root.watched ? root.feed.openRecentWatchedEntry(index)
                                                        : root.feed.openRecentWatchingEntry(index)
            onOpenMemberRequested: index => root.watched ? root.feed.openRecentWatchedUser(index)
                                                         : root.feed.openRecentWatchingUser(index)
        }
    }
    AppLabel {
        objectName: "homeRecentEmpty"
        Layout.fillWidth: true
        visible: root.rows.count === 0 && !root.busy
        text: S.listEmptyFilteredTitle
        color: Theme.hintColor
    }
}
