import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// One review or reply: its date or author, chips, the body with collapsible spoilers, the votes with the
/// likers' entry point, the reply actions, the replies count and the options menu. It keeps its own copy of
/// the review, so a vote's result shows at once.
Item {
    id: root

    /// The catalogue entry the review belongs to.
    property int libraryEntryId
    /// The review (`LibraryReviewEntry`) as the host holds it; every new value is shown.
    property var entry
    /// Drawn as a reply inside a thread.
    property bool isReply: false
    /// Drawn highlighted (the review the viewer was taken to).
    property bool highlighted: false
    /// Offers the reply button and the replies count of a root.
    property bool showReplyActions: false
    /// Outer inset (left, right and bottom are used; a reply's left inset is fixed at 16).
    property real outerLeftInset: 0
    property real outerRightInset: 0
    property real outerBottomInset: 0
    /// Runs the votes; none: `standaloneVoteRequested` asks for the tile's own vote.
    property LibraryReviewVoteHost voteHost: null
    /// The host's actions: each signal below is raised only when its flag is set.
    property bool hasEditAction: false
    property bool hasDeleteAction: false
    property bool hasReplyAction: false
    property bool hasRepliesTapAction: false
    /// The tile stands on the signed-in member's own profile (widens the delete right).
    property bool ownProfileTab: false
    /// Puts a reply button that opens the thread elsewhere into the vote row.
    property bool showInlineReply: false
    /// Drawn below the tile's content (the reply composer and the replies of a root).
    property Component footer: null
    /// The tile's state (its copy of the review, the running vote).
    readonly property alias reviewState: tileState

    signal editRequested
    signal deleteRequested
    signal replyRequested
    signal repliesTapRequested
    /// The likes count was tapped: the host opens the likers' sheet.
    signal likesRequested(int reviewId, int libraryEntryId)
    /// No vote host: the host runs the tile's own vote.
    signal standaloneVoteRequested(int reviewId, int value)

    implicitWidth: 360
    implicitHeight: frame.height + root.outerBottomInset

    LibraryReviewEntryTileState {
        id: tileState

        entry: root.entry
        isReply: root.isReply
        showReplyActions: root.showReplyActions
        ownProfileTab: root.ownProfileTab
        hasEditAction: root.hasEditAction
        hasDeleteAction: root.hasDeleteAction
        hasReplyAction: root.hasReplyAction
        hasRepliesTapAction: root.hasRepliesTapAction
        showInlineReply: root.showInlineReply
        voteHost: root.voteHost
        onSnackBarRequested: (message, type) => UiKit.showCustomSnackBar(message, type, root)
        onStandaloneVoteRequested: (reviewId, value) => root.standaloneVoteRequested(reviewId, value)
    }

    Rectangle {
        id: frame

        objectName: "reviewTileFrame"
        anchors.left: parent.left
        anchors.leftMargin: root.isReply ? 16 : root.outerLeftInset
        anchors.right: parent.right
        anchors.rightMargin: root.outerRightInset
        height: content.implicitHeight + 8
        radius: root.isReply ? 6 : 8
        color: !root.highlighted ? "transparent"
                                 : Theme.withAlpha(Theme.primary, root.isReply ? 0.35 : 0.4)
        border.width: !root.isReply && root.highlighted ? 1.5 : 0
        border.color: Theme.primary

        // A reply has a left border only.
        Rectangle {
            visible: root.isReply
            anchors.left: parent.left
            width: root.highlighted ? 3 : 2
            height: parent.height
            color: root.highlighted ? Theme.primary : Theme.outlineVariant
        }

        ColumnLayout {
            id: content

            x: 8
            width: frame.width - 16
            spacing: 0

            // The header of a reply: its author and date, tappable to the author's profile.
            RowLayout {
                visible: root.isReply
                Layout.fillWidth: true
                spacing: 4

                Rectangle {
                    objectName: "replyAuthorBlock"
                    Layout.fillWidth: true
                    implicitHeight: authorColumn.implicitHeight + 4
                    radius: 6
                    color: authorTap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.4)
                                             : authorHover.hovered ? Theme.withAlpha(Theme.hoverColor, 0.15) : "transparent"

                    Column {
                        id: authorColumn

                        x: 2
                        y: 2
                        width: parent.width - 4
                        spacing: 2

                        AppLabel {
                            objectName: "replyAuthorName"
                            width: parent.width
                            text: tileState.authorName
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: Theme.tertiary
                            elide: Text.ElideRight
                        }

                        // Anchored so that it starts at the right in a mirrored window.
                        Row {
                            anchors.left: parent.left
                            spacing: 4

                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "schedule"
                                size: 13
                                color: Theme.onSurfaceVariant
                            }

                            AppLabel {
                                objectName: "reviewDate"
                                anchors.verticalCenter: parent.verticalCenter
                                text: tileState.dateText
                                font.pixelSize: 11
                                color: Theme.onSurfaceVariant
                            }
                        }
                    }

                    TapHandler {
                        id: authorTap

                        enabled: tileState.authorId >= 1
                        onTapped: AppNavigation.openPublicProfileById(tileState.authorId)
                    }

                    HoverHandler {
                        id: authorHover

                        enabled: tileState.authorId >= 1
                        cursorShape: Qt.PointingHandCursor
                    }
                }

                LibraryReviewOptionsMenu {
                    visible: tileState.showMenu
                    showEdit: tileState.mayEdit
                    showDelete: tileState.mayDelete
                    onEditChosen: root.editRequested()
                    onDeleteChosen: root.deleteRequested()
                }
            }

            // The header of a root: its date and its chips.
            RowLayout {
                visible: !root.isReply
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 4

                AppIcon {
                    name: "schedule"
                    size: 14
                    color: Theme.onSurfaceVariant
                }

                AppLabel {
                    objectName: "reviewDate"
                    Layout.fillWidth: true
                    text: tileState.dateText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.onSurfaceVariant
                    elide: Text.ElideRight
                }

                LibraryReviewMetaChip {
                    objectName: "reviewReplyChip"
                    visible: tileState.showReplyChip
                    text: S.reviewsReplyChip
                }

                Rectangle {
                    objectName: "reviewRewatchChip"
                    visible: tileState.showRewatchChip
                    implicitWidth: rewatchLabel.implicitWidth + 16
                    implicitHeight: rewatchLabel.implicitHeight + 4
                    radius: height / 2
                    color: Theme.tertiary

                    AppLabel {
                        id: rewatchLabel

                        anchors.centerIn: parent
                        text: S.reviewsRewatchChip
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: Theme.onSurface
                    }
                }

                LibraryReviewOptionsMenu {
                    visible: tileState.showMenu
                    showEdit: tileState.mayEdit
                    showDelete: tileState.mayDelete
                    onEditChosen: root.editRequested()
                    onDeleteChosen: root.deleteRequested()
                }
            }

            LibraryReviewHtmlBody {
                objectName: "reviewBody"
                Layout.fillWidth: true
                Layout.topMargin: 4
                html: tileState.contentHtml
            }

            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 2
                spacing: 20

                Row {
                    height: 36

                    LibraryReviewVoteButton {
                        objectName: "likeButton"
                        iconName: "thumb_up"
                        iconColor: tileState.myVote === 1 ? Theme.voteLikeColor : Theme.onSurfaceVariant
                        tooltip: tileState.myVote === 1 ? S.reviewsVoteRemoveLikeTooltip : S.reviewsVoteLikeTooltip
                        enabled: !tileState.voting
                        onClicked: tileState.handleVote(1)
                    }

                    Rectangle {
                        objectName: "likesCount"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: likesLabel.implicitWidth + 12
                        implicitHeight: likesLabel.implicitHeight + 4
                        width: implicitWidth
                        height: implicitHeight
                        radius: 6
                        color: likesTap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.4)
                                                : likesHover.hovered ? Theme.withAlpha(Theme.hoverColor, 0.15) : "transparent"

                        AppLabel {
                            id: likesLabel

                            anchors.centerIn: parent
                            text: tileState.likes
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            font.underline: true
                        }

                        TapHandler {
                            id: likesTap

                            onTapped: root.likesRequested(tileState.reviewId, root.libraryEntryId)
                        }

                        HoverHandler {
                            id: likesHover

                            cursorShape: Qt.PointingHandCursor
                        }
                    }

                    Item {
                        width: 8
                        height: 1
                    }

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: 18
                        color: Theme.outlineVariant
                    }

                    Item {
                        width: 8
                        height: 1
                    }

                    LibraryReviewVoteButton {
                        objectName: "dislikeButton"
                        iconName: "thumb_down"
                        iconColor: tileState.myVote === -1 ? Theme.error : Theme.onSurfaceVariant
                        tooltip: tileState.myVote === -1 ? S.reviewsVoteRemoveDislikeTooltip
                                                         : S.reviewsVoteDislikeTooltip
                        enabled: !tileState.voting
                        onClicked: tileState.handleVote(-1)
                    }

                    AppLabel {
                        objectName: "dislikesCount"
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 6
                        rightPadding: 6
                        text: tileState.dislikes
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }

                    Item {
                        visible: inlineReply.visible
                        width: 8
                        height: 1
                    }

                    AppButton {
                        id: inlineReply

                        objectName: "inlineReplyButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: tileState.showInlineReplyButton
                        variant: "text"
                        leftPadding: 8
                        rightPadding: 8
                        text: S.reviewsReplyButtonLabel
                        onClicked: root.repliesTapRequested()
                    }
                }

                Item {
                    visible: tileState.showRepliesChip
                    width: repliesChip.implicitWidth
                    height: 36

                    LibraryReviewRepliesCountChip {
                        id: repliesChip

                        objectName: "repliesChip"
                        anchors.verticalCenter: parent.verticalCenter
                        count: tileState.repliesTotal
                        tappable: root.hasRepliesTapAction
                        onTapped: root.repliesTapRequested()
                    }
                }

                AppButton {
                    objectName: "replyButton"
                    height: 36
                    visible: tileState.showReplyButton
                    variant: "text"
                    leftPadding: 8
                    rightPadding: 8
                    text: S.reviewsReplyButtonLabel
                    onClicked: root.replyRequested()
                }
            }

            Loader {
                Layout.fillWidth: true
                active: root.footer !== null
                sourceComponent: root.footer
            }
        }
    }
}
