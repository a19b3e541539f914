import QtQuick
import Reelmonde.Shell
import Reelmonde.Widgets

/// The members sheet of one system list of an entry: the shared member list with the list's empty state. A
/// tap on a member closes the sheet and opens their profile.
Item {
    id: root

    /// The sheet showing this content (set by the sheet).
    property SheetRequest sheet: null
    readonly property LibraryEntryListMembersSheet members: sheet ? sheet.options.state : null

    objectName: "listMembersSheetContent"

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
                    objectName: "listMembersEmpty"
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
