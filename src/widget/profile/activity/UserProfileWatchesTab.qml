import QtQuick
import Reelmonde.Widgets

/// A member's watch diary, page after page, newest or oldest first.
UserProfilePagedTab {
    id: root

    /// The member shown, and whether it is the viewer.
    property int userId
    property bool isOwnProfile: false

    tabState: UserProfilePagedTabState {
        feed: UserProfilePagedTabState.Watches
        userId: root.userId
        isOwnProfile: root.isOwnProfile
        onSnackBarRequested: (message, type) => UiKit.showCustomSnackBar(message, type, root)
    }
    rowDelegate: Item {
        id: row

        required property int index
        required property var entry
        required property var rating
        required property string dateLabel
        required property bool showMonthHeader
        required property int diaryDay
        required property string diaryMonth
        required property int diaryYear

        width: ListView.view ? ListView.view.width : 0
        implicitHeight: tile.implicitHeight

        UserProfileWatchDiaryTile {
            id: tile

            objectName: "watchRow"
            width: row.width
            entry: row.entry
            rating: row.rating
            dateLabel: row.dateLabel
            showMonthHeader: row.showMonthHeader
            day: row.diaryDay
            month: row.diaryMonth
            year: row.diaryYear
            onOpenEntryRequested: scrollToReviewId => root.tabState.openEntry(row.index, scrollToReviewId)
        }
    }
}
