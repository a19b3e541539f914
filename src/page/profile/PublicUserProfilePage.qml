import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// A member's public profile ("/user/:username", "/user-id/:id"): "We could not find this user" with Retry,
/// a spinner while the member or the relationship with them loads, or the profile; with a carousel the
/// members swipe from one to the next, with a position chip and, above 800 px, arrows. The app bar offers
/// the account settings on one's own profile, and the message and share actions unless a block stands.
Page {
    id: root

    /// The user name to load by name (empty when not given).
    property string username
    /// The member id to load by id, or null.
    property var userId: null
    /// The tab to open first (0 Info … 6 History).
    property int initialTab: 0
    /// The member the caller knows already, or null.
    property var initialUser: null
    /// The members to swipe through, or null.
    property var carouselUsers: null
    /// The position of the opened member in `carouselUsers`, or null.
    property var carouselIndex: null
    readonly property alias controller: profile
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool profileShown: profile.pageState === PublicUserProfileController.Profile

    objectName: "publicUserProfilePage"
    background: Rectangle {
        color: Theme.surface
    }

    header: AppTitleBar {
        title: root.profileShown ? (profile.header.username ?? "") : S.publicProfileAppBarTitle

        Rectangle {
            objectName: "carouselPosition"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.profileShown && profile.carouselMode
            width: positionLabel.implicitWidth + 20
            height: 28
            radius: 14
            color: Theme.secondaryContainer

            AppLabel {
                id: positionLabel

                anchors.centerIn: parent
                text: (profile.carouselIndex + 1) + " / " + profile.carouselItemCount
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.onSecondaryContainer
            }
        }
        AppIconAction {
            objectName: "carouselPrevious"
            visible: root.profileShown && profile.carouselMode
                     && profile.carouselArrowsShown(root.windowWidth)
            enabled: profile.navEnabled && profile.canPrev
            iconName: "chevron_left"
            tooltip: S.previousLabel
            onClicked: profile.carouselPageChanged(profile.carouselIndex - 1)
        }
        AppIconAction {
            objectName: "carouselNext"
            visible: root.profileShown && profile.carouselMode
                     && profile.carouselArrowsShown(root.windowWidth)
            enabled: profile.navEnabled && profile.canNext
            iconName: "chevron_right"
            tooltip: S.nextLabel
            onClicked: profile.carouselPageChanged(profile.carouselIndex + 1)
        }
        AppIconAction {
            objectName: "accountSettingsAction"
            visible: root.profileShown && profile.accountSettingsShown
            iconName: "edit"
            tooltip: S.accountSettings
            onClicked: profile.openAccountSettings()
        }
        AppIconAction {
            objectName: "sendMessageAction"
            visible: root.profileShown && profile.messageShown
            iconName: "mail"
            tooltip: S.sendMessageTooltip
            onClicked: profile.openMessage()
        }
        AppIconAction {
            objectName: "shareAction"
            visible: root.profileShown && profile.shareShown
            enabled: profile.profileUrl !== ""
            iconName: "share"
            tooltip: S.shareTooltip
            onClicked: profile.share()
        }
    }

    PublicUserProfileController {
        id: profile

        objectName: "profileController"
        username: root.username
        userId: root.userId
        initialTabIndex: root.initialTab
        initialUser: root.initialUser
        carouselUsers: root.carouselUsers
        startCarouselIndex: root.carouselIndex
    }

    ProfileSheets {
        id: sheets
    }

    Column {
        objectName: "profileNotFound"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: profile.pageState === PublicUserProfileController.NotFound
        spacing: 14

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "person_off"
            size: 56
            color: Theme.withAlpha(Theme.onSurface, 0.7)
        }
        AppLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: S.userNotFoundPublicProfileText
            font.pixelSize: 16
        }
        AppButton {
            objectName: "profileRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "refresh"
            text: S.retryPublicProfile
            onClicked: profile.reload()
        }
    }

    AppSpinner {
        objectName: "profileWaiting"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: profile.pageState === PublicUserProfileController.Waiting
    }

    ListView {
        id: carousel

        objectName: "profileCarousel"
        anchors.fill: parent
        visible: root.profileShown
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 300
        boundsBehavior: Flickable.StopAtBounds
        interactive: profile.carouselMode && profile.navEnabled
        clip: true
        model: profile.carouselItemCount
        // The arrows move the controller's page and the view follows it; a swipe tells the controller once
        // the view has come to rest on its new page.
        currentIndex: profile.carouselIndex
        Component.onCompleted: carousel.positionViewAtIndex(profile.carouselIndex, ListView.Beginning)
        onMovementEnded: {
            if (currentIndex >= 0 && currentIndex !== profile.carouselIndex)
                profile.carouselPageChanged(currentIndex);
        }

        delegate: Item {
            id: page

            required property int index

            width: ListView.view.width
            height: ListView.view.height

            Loader {
                anchors.fill: parent
                sourceComponent: page.index !== profile.carouselIndex ? spinner
                               : profile.bodyState === PublicUserProfileController.BlockedBy ? blockedBy
                               : profile.bodyState === PublicUserProfileController.Spinner ? spinner : body
            }
        }
    }

    Component {
        id: spinner

        Item {
            AppSpinner {
                anchors.centerIn: parent
                width: 36
                height: 36
            }
        }
    }

    Component {
        id: blockedBy

        Item {
            objectName: "profileBlockedByView"

            ProfileTabBlockedEmptyContent {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 480)
            }
        }
    }

    Component {
        id: body

        PublicProfileBody {
            profile: root.controller
            windowWidth: root.windowWidth
            onFollowSheetRequested: following => sheets.showFollowListSheet(following, profile.shownUserId)
            onSoulmatesSheetRequested: sheets.showSoulmatesListSheet(profile.shownUserId)
            onBlockedSheetRequested: blockedMe => {
                const request = sheets.showBlockedUsersSheet(blockedMe);
                request.finished.connect(() => profile.refreshBlockCounts());
            }
        }
    }
}
