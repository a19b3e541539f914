import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// The follow button of another member's profile: "Follow" filled; "Following" outlined, turning into an
/// error-coloured "Unfollow" under the pointer; a small spinner while the request runs; disabled while the
/// follow state is not known.
AppButton {
    id: root

    required property PublicUserProfileController profile
    readonly property bool following: root.profile.relationship.isFollowing === true
    readonly property bool unfollowFace: root.following && root.hovered && !root.profile.relationship.followBusy

    objectName: "followButton"
    implicitHeight: 36
    topPadding: 6
    bottomPadding: 6
    enabled: root.profile.relationship.isFollowing !== null && !root.profile.relationship.followBusy
    busy: root.profile.relationship.followBusy
    variant: root.following ? "outlined" : "raised"
    foregroundOverride: root.unfollowFace ? Theme.error : "transparent"
    text: root.unfollowFace ? S.unfollowButtonLabel : root.following ? S.followingButtonLabel : S.followButtonLabel
    onClicked: root.profile.relationship.toggleFollow()

    background: Rectangle {
        implicitHeight: 34
        radius: Theme.radius
        color: root.following ? (root.unfollowFace ? Theme.withAlpha(Theme.error, 0.08) : "transparent")
                              : Theme.raisedButtonBackground(root.enabled || root.busy)
        border.width: root.following ? 1 : 0
        border.color: root.unfollowFace ? Theme.error : Theme.secondary
    }
}
