import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// The block row of a profile. One's own: the "Blockers" and "Blocked" links with their counters (the
/// profile re-reads them when their sheet closes). Another member's: "Block", or, once blocked, a filled
/// "Blocked" that reads "Unblock" under the pointer; only blocked by them, a "Blocked" badge without action.
Flow {
    id: root

    required property PublicUserProfileController profile
    /// The link and badge colours.
    property color accentColor: Theme.secondary

    /// A blocked-members sheet was asked for (`blockedMe`: those who blocked the member).
    signal blockedSheetRequested(bool blockedMe)

    spacing: 8

    PublicProfileCountLink {
        objectName: "blockersLink"
        visible: root.profile.isOwnProfile
        iconName: "block"
        label: S.blockedByUsersPageTitle
        count: root.profile.relationship.blockedByCount
        color: root.accentColor
        onClicked: root.blockedSheetRequested(true)
    }
    PublicProfileCountLink {
        objectName: "blockedLink"
        visible: root.profile.isOwnProfile
        iconName: "person_off"
        label: S.blockedUsersPageTitle
        count: root.profile.relationship.blockedCount
        color: root.accentColor
        onClicked: root.blockedSheetRequested(false)
    }

    AppButton {
        objectName: "blockButton"
        visible: !root.profile.isOwnProfile && !root.profile.relationship.iBlockedThem && !root.profile.relationship.theyBlockedMe
        implicitHeight: 36
        topPadding: 6
        bottomPadding: 6
        variant: "outlined"
        iconName: "block"
        iconSize: 18
        text: S.blockUserLabel
        foregroundOverride: Theme.error
        onClicked: root.profile.relationship.toggleBlock()

        background: Rectangle {
            radius: Theme.radius
            color: Theme.profileHeroText
            border.width: 1
            border.color: Theme.error

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.error
                opacity: parent.parent.hovered ? 0.08 : 0
            }
        }
    }

    AppButton {
        id: blockedButton

        objectName: "blockedButton"
        visible: !root.profile.isOwnProfile && root.profile.relationship.iBlockedThem
        implicitHeight: 36
        topPadding: 6
        bottomPadding: 6
        iconName: blockedButton.hovered ? "lock_open" : "block"
        iconSize: 18
        text: blockedButton.hovered ? S.unblockUserLabel : S.blockedLabel
        foregroundOverride: blockedButton.hovered ? Theme.profileHeroText : Theme.onError
        onClicked: root.profile.relationship.toggleBlock()

        background: Rectangle {
            radius: Theme.radius
            color: blockedButton.hovered ? Theme.unblockHoverColor : Theme.error
        }
    }

    Rectangle {
        objectName: "blockedByBadge"
        visible: !root.profile.isOwnProfile && root.profile.relationship.theyBlockedMe && !root.profile.relationship.iBlockedThem
        width: badgeRow.implicitWidth + 20
        height: 32
        radius: Theme.radius
        color: Theme.error

        Row {
            id: badgeRow

            anchors.centerIn: parent
            spacing: 6

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "block"
                size: 16
                color: Theme.onError
            }
            AppLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: S.blockedLabel
                color: Theme.onError
            }
        }
    }
}
