import QtQuick
import Reelmonde.Widgets

/// A member's reviews, page after page, by date or popularity; the member's own can be edited and deleted
/// here.
UserProfilePagedTab {
    id: root

    /// The member shown, and whether it is the viewer.
    property int userId
    property bool isOwnProfile: false

    tabState: UserProfilePagedTabState {
        feed: UserProfilePagedTabState.Reviews
        userId: root.userId
        isOwnProfile: root.isOwnProfile
        onSnackBarRequested: (message, type) => UiKit.showCustomSnackBar(message, type, root)
    }
    rowDelegate: Item {
        id: row

        required property int index
        required property var entry
        required property var rating
        required property var review

        width: ListView.view ? ListView.view.width : 0
        implicitHeight: card.implicitHeight

        UserProfileActivityCard {
            id: card

            objectName: "reviewRow"
            width: row.width
            entry: row.entry
            rating: row.rating
            review: row.review
            dateText: ""
            isOwnActivity: root.isOwnProfile
            bottomMargin: 12
            onOpenEntryRequested: scrollToReviewId => root.tabState.openEntry(row.index, scrollToReviewId)
            onReviewDeleted: root.tabState.removeRow(row.index)
        }
    }
}
