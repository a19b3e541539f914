import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// A profile's header: the cover behind it (fitted below 600 px, filling wider, under 58 % black, with a
/// light palette for the texts), the 120 px avatar with its online mark, the names, flag, age, dates and
/// website; with a sign-in the follow and block rows; and the description through the sanitising renderer.
Item {
    id: root

    required property PublicUserProfileController profile
    /// The window's width (the narrow layout below 600 px).
    property real windowWidth: width
    readonly property var texts: root.profile.header
    readonly property bool hasCover: (root.texts.coverUrl ?? "") !== ""
    readonly property bool narrow: root.profile.narrowHeader(root.windowWidth)
    readonly property color textColor: root.hasCover ? Theme.profileHeroText : Theme.onSurface
    readonly property color secondaryTextColor: root.hasCover ? Theme.profileHeroSecondaryText : Theme.onSurfaceVariant
    readonly property color accentColor: root.hasCover ? Theme.profileHeroAccent : Theme.secondary
    readonly property bool blocked: root.profile.relationship.iBlockedThem || root.profile.relationship.theyBlockedMe

    /// A follow list was asked for (`following` false: the followers).
    signal followSheetRequested(bool following)
    /// The soulmates were asked for.
    signal soulmatesSheetRequested
    /// A blocked-members sheet was asked for.
    signal blockedSheetRequested(bool blockedMe)

    objectName: "profileHeader"
    implicitHeight: content.implicitHeight + 40

    Rectangle {
        objectName: "profileCover"
        anchors.fill: parent
        visible: root.hasCover
        color: Theme.profileCoverGround
        clip: true

        NetworkImage {
            anchors.fill: parent
            source: root.hasCover ? root.texts.coverUrl : ""
            fillMode: root.narrow ? Image.PreserveAspectFit : Image.PreserveAspectCrop
            verticalAlignment: root.narrow ? Image.AlignBottom : Image.AlignVCenter
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.profileCoverScrim
        }

        // Below the header's content: its buttons and links take their own taps, the rest opens the cover.
        MouseArea {
            objectName: "profileCoverTap"
            anchors.fill: parent
            onClicked: UiKit.showReelmondeNetworkImageSheet(root.texts.coverUrl, S.profileCoverLabel,
                                                            root.texts.username)
        }
    }

    ColumnLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 18

            Item {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 120
                implicitHeight: 120

                // A tap on the picture opens the picture, not the cover behind it.
                MouseArea {
                    anchors.fill: parent
                }

                UserAvatar {
                    objectName: "profileAvatar"
                    size: 120
                    source: root.texts.avatarUrl ?? ""
                    name: root.texts.username ?? ""
                    online: root.texts.online ?? false
                    presenceDotInset: 10
                    tappable: true
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    visible: (root.texts.displayName ?? "") !== "" || (root.texts.flag ?? "") !== ""
                    spacing: 8

                    AppLabel {
                        objectName: "profileDisplayName"
                        Layout.maximumWidth: parent.width - flag.implicitWidth - 8
                        visible: text !== ""
                        text: root.texts.displayName ?? ""
                        followsWindowDirection: false
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 24
                        font.weight: Font.Bold
                        color: root.textColor
                    }
                    AppLabel {
                        id: flag

                        objectName: "profileFlag"
                        visible: text !== ""
                        text: root.texts.flag ?? ""
                        font.pixelSize: 20
                        ToolTip.visible: flagHover.hovered && text !== ""
                        ToolTip.text: root.texts.countryName ?? ""
                        ToolTip.delay: 400

                        HoverHandler {
                            id: flagHover
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }

                Repeater {
                    model: [{ "name": "profileAge", "text": root.texts.age ?? "" },
                        { "name": "profileRegistered", "text": root.texts.registered ?? "" },
                        { "name": "profileLastAccess", "text": root.texts.lastAccess ?? "" }]

                    AppLabel {
                        required property var modelData

                        objectName: modelData.name
                        Layout.fillWidth: true
                        visible: modelData.text !== ""
                        text: modelData.text
                        elide: Text.ElideRight
                        color: root.secondaryTextColor
                    }
                }

                AppLabel {
                    objectName: "profileWebsite"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.texts.website ?? ""
                    followsWindowDirection: false
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.underline: true
                    color: root.accentColor
                    ToolTip.visible: websiteHover.hovered
                    ToolTip.text: S.webBlogLabel
                    ToolTip.delay: 400

                    HoverHandler {
                        id: websiteHover

                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.WithinBounds
                        onTapped: root.profile.openWebsite()
                    }
                }

                AppLabel {
                    objectName: "profileFullName"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.texts.fullName ?? ""
                    followsWindowDirection: false
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: root.textColor
                }
            }
        }

        Flow {
            objectName: "followRow"
            Layout.fillWidth: true
            visible: root.profile.signedIn
            spacing: 8

            PublicProfileFollowButton {
                visible: root.profile.viewingOther && !root.blocked
                profile: root.profile
            }
            Rectangle {
                objectName: "followsYouChip"
                visible: root.profile.viewingOther && !root.blocked && root.profile.relationship.followsMe === true
                width: chipLabel.implicitWidth + 20
                height: 34
                radius: 17
                color: Theme.withAlpha(root.accentColor, 0.16)
                border.width: 1
                border.color: root.accentColor

                AppLabel {
                    id: chipLabel

                    anchors.centerIn: parent
                    text: S.followsYouLabel
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: root.accentColor
                }
            }
            PublicProfileCountLink {
                objectName: "followersLink"
                enabled: !root.blocked
                iconName: "people"
                label: S.followersPageTitle
                count: root.profile.relationship.followersCount
                color: root.accentColor
                onClicked: root.followSheetRequested(false)
            }
            PublicProfileCountLink {
                objectName: "followingLink"
                enabled: !root.blocked
                iconName: "person_add"
                label: S.followingPageTitle
                count: root.profile.relationship.followingCount
                color: root.accentColor
                onClicked: root.followSheetRequested(true)
            }
            PublicProfileCountLink {
                objectName: "soulmatesLink"
                enabled: !root.blocked
                iconName: "favorite"
                label: S.userScopeSoulmates
                counted: false
                color: root.accentColor
                onClicked: root.soulmatesSheetRequested()
            }
        }

        PublicProfileBlockRow {
            objectName: "blockRow"
            Layout.fillWidth: true
            Layout.topMargin: -4
            visible: root.profile.signedIn
            profile: root.profile
            accentColor: root.accentColor
            onBlockedSheetRequested: blockedMe => root.blockedSheetRequested(blockedMe)
        }

        ReviewHtmlBlockColumn {
            objectName: "profileDescription"
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: root.profile.descriptionBlocks.length > 0
            blocks: root.profile.descriptionBlocks
            styles: ({ "paragraphSpacing": 6, "fontSize": 14, "textColor": root.secondaryTextColor,
                         "linkColor": root.accentColor, "justified": true })
            onLinkActivated: link => root.profile.openDescriptionLink(link)
        }
    }
}
