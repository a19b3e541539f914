import QtQuick
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// The follow and blocked sheets' content: the shared paged member list with the sheet's empty state. A tap
/// on a member closes the sheet and opens their profile.
Item {
    id: root

    /// The sheet showing this content (set by the sheet); its options name the list: {kind, memberId}.
    property SheetRequest sheet: null
    readonly property string kind: root.sheet ? root.sheet.options.kind : ""
    readonly property bool blockedKind: root.kind === "blockedMe" || root.kind === "blockedByMe"
    readonly property PaginatedUserListModel pages: root.blockedKind ? blocked.pages : follow.pages
    readonly property string emptyTitle: root.blockedKind ? blocked.emptyTitle : follow.emptyTitle

    objectName: "profileUserListSheet"
    implicitHeight: 480

    onSheetChanged: {
        if (!root.sheet)
            return;
        // Read from the sheet itself: the bindings on it may not have caught up yet.
        const kind = root.sheet.options.kind;
        if (kind === "blockedMe" || kind === "blockedByMe") {
            blocked.mode = kind === "blockedMe" ? BlockedUsersSheet.BlockedMe : BlockedUsersSheet.BlockedByMe;
            blocked.start();
        } else {
            follow.mode = kind === "following" ? FollowListSheet.Following : FollowListSheet.Followers;
            follow.memberId = root.sheet.options.memberId ?? 0;
            follow.start();
        }
    }

    FollowListSheet {
        id: follow
    }

    BlockedUsersSheet {
        id: blocked
    }

    Loader {
        anchors.fill: parent
        active: root.pages !== null

        sourceComponent: ReelmondePaginatedUserListSheetBody {
            pages: root.pages
            emptyView: Flickable {
                // The empty state scrolls like a list, filling the sheet.
                contentHeight: height + 1
                boundsBehavior: Flickable.DragOverBounds

                EmptyDataWidget {
                    objectName: "profileUserListEmpty"
                    x: 8
                    y: 8
                    width: parent.width - 16
                    height: parent.height - 16
                    iconName: root.blockedKind ? "person_off" : "people"
                    title: root.emptyTitle
                    subtitle: ""
                }
            }
            onMemberTapped: userId => {
                if (userId < 1)
                    return;
                root.sheet.finish(null);
                AppNavigation.openPublicProfileById(userId);
            }
        }
    }
}
