import QtQuick
import Reelmonde.Widgets

/// A member's ratings, page after page, by date or by rating.
UserProfilePagedTab {
    id: root

    /// The member shown, and whether it is the viewer.
    property int userId
    property bool isOwnProfile: false

    tabState: UserProfilePagedTabState {
        feed: UserProfilePagedTabState.Ratings
        userId: root.userId
        isOwnProfile: root.isOwnProfile
        onSnackBarRequested: (message, type) => UiKit.showCustomSnackBar(message, type, root)
    }
    rowDelegate: Item {
        id: row

        required property int index
        required property var entry
        required property var rating
        required property string dateText

        width: ListView.view ? ListView.view.width : 0
        implicitHeight: card.implicitHeight

        UserProfileActivityCard {
            id: card

            objectName: "ratingRow"
            width: row.width
            entry: row.entry
            rating: row.rating
            dateText: row.dateText
            isOwnActivity: false
            bottomMargin: 12
            onOpenEntryRequested: scrollToReviewId => root.tabState.openEntry(row.index, scrollToReviewId)
        }
    }
}
