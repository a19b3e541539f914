import QtQuick
import Reelmonde.Shell
import Reelmonde.Widgets

/// A sheet of an entry's members (who hold it in a system list, who redeemed its content): the shared member
/// list with the sheet's empty state. A tap on a member closes the sheet and opens their profile.
Item {
    id: root

    /// The sheet showing this content (set by the sheet).
    property SheetRequest sheet: null
    readonly property LibraryEntryMembersSheet members: sheet ? sheet.options.state : null

    objectName: "membersSheetContent"

    Loader {
        anchors.fill: parent
        active: root.members !== null

        sourceComponent: ReelmondePaginatedUserListSheetBody {
            pages: root.members.pages
            emptyView: Flickable {
                // A pull on the empty state still moves it.
                contentHeight: height + 1
                boundsBehavior: Flickable.DragOverBounds

                EmptyDataWidget {
                    objectName: "membersSheetEmpty"
                    width: parent.width
                    height: parent.height
                    iconName: root.members.emptyIcon
                    title: root.members.emptyTitle
                    subtitle: root.members.emptySubtitle
                }
            }
            onMemberTapped: userId => {
                root.sheet.finish(null);
                AppNavigation.openPublicProfileById(userId);
            }
        }
    }
}
