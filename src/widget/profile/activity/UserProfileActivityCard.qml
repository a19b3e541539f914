import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// One watched, rated or reviewed entry: an optional author strip, the entry's header (poster, title, year,
/// rating and, without a review, the date) and the review with its votes, replies and the owner's edit and
/// delete. The card never navigates itself: a tap asks the host through `openEntryRequested`.
Item {
    id: root

    /// The entry (`UserProfileActivityEntry`).
    property var entry
    /// Raw site time of the activity (UTC), empty for none.
    property string dateText
    /// A ready-made date label, shown instead of `dateText` when not blank.
    property string label
    /// The header's rating, or null for the review's own.
    property var rating: null
    /// The review (`LibraryReviewEntry`), or null.
    property var review: null
    /// The viewer's own activity: widens the delete right.
    property bool isOwnActivity: false
    /// The author strip's member (`CommunityFeedAuthor`), or null; shown only for a user id above 0.
    property var author: null
    /// The card's bottom margin.
    property real bottomMargin: 12
    readonly property alias cardState: cardState
    readonly property int entryId: root.entry ? root.entry.id : 0
    readonly property bool showAuthor: root.author !== null && root.author !== undefined && root.author.userId > 0

    /// The header or a review's replies were tapped; `scrollToReviewId` is the review to show, or null.
    signal openEntryRequested(var scrollToReviewId)
    /// The shown review was deleted; the host removes the card.
    signal reviewDeleted
    /// The author strip was tapped.
    signal authorTapped

    implicitWidth: 360
    implicitHeight: card.height + root.bottomMargin

    UserProfileActivityCardState {
        id: cardState

        review: root.review
        rating: root.rating
        dateText: root.dateText
        label: root.label
    }

    LibraryReviewEntryStandaloneActions {
        id: actions

        context: root
        onEntryUpdated: edited => cardState.reviewEdited(edited)
        onEntryDeleted: root.reviewDeleted()
        onSnackBarRequested: (message, type) => UiKit.showCustomSnackBar(message, type, root)
    }

    LibraryReviewLikesSheet {
        id: likesSheet
    }

    Rectangle {
        id: card

        objectName: "activityCard"
        width: root.width
        height: column.implicitHeight
        radius: LibraryReviewCardHeaders.cardRadius
        color: Theme.cardColor
        border.width: LibraryReviewCardHeaders.cardBorderWidth
        border.color: LibraryReviewCardHeaders.cardBorderColor(Theme.dark, Theme.onSurface, Theme.outline)
        antialiasing: true

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 0

            Item {
                objectName: "activityAuthorStrip"
                visible: root.showAuthor
                Layout.fillWidth: true
                implicitHeight: visible ? authorRow.implicitHeight + 12 : 0

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 1
                    radius: LibraryReviewCardHeaders.cardRadius - 1
                    color: Theme.withAlpha(Theme.surfaceContainerHighest, 0.35)
                }

                RowLayout {
                    id: authorRow

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    UserAvatar {
                        size: 28
                        source: root.showAuthor ? root.author.avatarUrl : ""
                        name: root.showAuthor ? (root.author.username !== "" ? root.author.username
                                                                             : root.author.displayName) : ""
                    }

                    AppLabel {
                        Layout.fillWidth: true
                        text: !root.showAuthor ? "" : root.author.displayName.trim() !== "" ? root.author.displayName.trim()
                                                                                            : root.author.username
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    AppIcon {
                        name: "chevron_right"
                        size: 18
                        color: Theme.onSurfaceVariant
                    }
                }

                TapHandler {
                    onTapped: root.authorTapped()
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }

            LibraryReviewCardHeader {
                objectName: "activityHeader"
                Layout.fillWidth: true
                radius: LibraryReviewCardHeaders.fullRadius
                roundBottom: !cardState.hasReviewBody
                tappable: true
                onTapped: root.openEntryRequested(cardState.hasReviewBody ? cardState.reviewId : null)
                leading: Component {
                    LibraryReviewCardHeaderPoster {
                        source: root.entry ? root.entry.thumbnailUrl : ""
                    }
                }
                body: Component {
                    LibraryReviewEntryHeaderBody {
                        title: root.entry ? root.entry.title.trim() : ""
                        subtitle: root.entry ? root.entry.year.trim() : ""
                        rating: cardState.shownRating
                        trailing: cardState.showDateRow ? dateRow : null
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.bottomMargin: 8
                active: cardState.hasReviewBody
                visible: active
                sourceComponent: LibraryReviewEntryTile {
                    id: tile

                    objectName: "activityReviewTile"
                    libraryEntryId: root.entryId
                    entry: cardState.currentReview
                    isReply: false
                    highlighted: false
                    showReplyActions: true
                    showInlineReply: true
                    hasEditAction: true
                    hasDeleteAction: true
                    hasRepliesTapAction: true
                    ownProfileTab: root.isOwnActivity
                    onEditRequested: actions.edit(cardState.currentReview, root.entryId)
                    onDeleteRequested: actions.remove(cardState.currentReview, root.entryId)
                    onRepliesTapRequested: root.openEntryRequested(cardState.reviewId)
                    onLikesRequested: (reviewId, libraryEntryId) => likesSheet.open(reviewId, libraryEntryId)
                    onStandaloneVoteRequested: (reviewId, value) => actions.vote(cardState.currentReview,
                                                                                 root.entryId, value)
                }
            }
        }
    }

    Component {
        id: dateRow

        Row {
            spacing: 4

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "schedule"
                size: 13
                color: Theme.onSurfaceVariant
            }

            AppLabel {
                objectName: "activityDate"
                anchors.verticalCenter: parent.verticalCenter
                text: cardState.shownDate
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
