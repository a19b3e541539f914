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
    /// The row's section.
    readonly property HomeRecentFeedSection section: root.watched ? root.feed.recentWatched : root.feed.recentWatching
    readonly property HomeFeedRowModel rows: root.section.rows
    readonly property string scope: root.section.userScope
    readonly property bool busy: root.section.loading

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
            currentLabel: root.section.userScopeLabel(root.scope, S.localeName)
            labelFor: value => root.section.userScopeLabel(value, S.localeName)
            onSelected: value => root.section.choose(value)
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
