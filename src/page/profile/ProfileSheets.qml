import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// Opens the sheets of a profile's counter links: the followers or followed members of a member, the
/// members one blocked or who blocked one, and a member's soulmates. Each sheet only reads; a row opens that
/// member's profile.
QtObject {
    id: root

    readonly property Component listContent: Component {
        ProfileUserListSheetContent {}
    }
    readonly property Component soulmatesContent: Component {
        SoulmatesSheetBody {}
    }

    /// The followers (`following` false) or the followed members of member `memberId`.
    function showFollowListSheet(following, memberId) {
        return UiKit.showDraggableAppSheet(root.listContent, following ? S.followingPageTitle : S.followersPageTitle,
                                           { "style": SheetRequest.Compact, "kind": following ? "following" : "followers",
                                             "memberId": memberId });
    }

    /// Those who blocked the signed-in member (`blockedMe`) or those they blocked; the answer's `finished`
    /// tells when it closed.
    function showBlockedUsersSheet(blockedMe) {
        return UiKit.showDraggableAppSheet(root.listContent, blockedMe ? S.blockedByUsersPageTitle : S.blockedUsersPageTitle,
                                           { "style": SheetRequest.Compact, "kind": blockedMe ? "blockedMe" : "blockedByMe" });
    }

    /// The soulmates of member `memberId`.
    function showSoulmatesListSheet(memberId) {
        return UiKit.showDraggableAppSheet(root.soulmatesContent, S.userScopeSoulmates,
                                           { "style": SheetRequest.Compact, "memberId": memberId });
    }
}
