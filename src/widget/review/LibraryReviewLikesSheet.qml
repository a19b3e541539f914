import QtQuick
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// Opens the sheet of the members who liked a review ("Likes"): pages of 100, the date of each like, rows that
/// open the member's profile, and an empty view when nobody liked it. The thread and the profile cards use it.
QtObject {
    id: root

    readonly property LibraryReviewLikesDialog likers: LibraryReviewLikesDialog {}

    readonly property Component content: Component {
        ReelmondePaginatedUserListSheetBody {
            objectName: "reviewLikesSheet"
            implicitHeight: 480
            pages: root.likers.pages
            onMemberTapped: userId => {
                if (userId >= 1)
                    AppNavigation.openPublicProfileById(userId);
            }
            emptyView: Component {
                EmptyDataWidget {
                    anchors.margins: 8
                    iconName: "thumb_up"
                    title: S.reviewsLikesEmptyTitle
                    subtitle: S.reviewsLikesEmptySubtitle
                }
            }
        }
    }

    /// Shows the likers of the review of the catalogue entry.
    function open(reviewId, libraryEntryId) {
        root.likers.start(libraryEntryId, reviewId);
        UiKit.showDraggableAppSheet(root.content, S.reviewsLikesTitle, { style: SheetRequest.Compact });
    }
}
