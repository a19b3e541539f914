import QtQuick
import QtQuick.Layouts
import Reelmonde.Shell
import Reelmonde.Widgets

/// One author's reviews in a review thread: the author's header (avatar, name, rating or the viewer's
/// rate button; a tap opens the author's profile) and the author's root reviews, divided by thin rules.
Rectangle {
    id: root

    /// The group: a map with "userId", "name", "avatarUrl", "isAdmin", "rating", "isViewer", "entries".
    property var group: ({})
    /// The thread that runs the votes, replies, edits and deletions of these reviews.
    required property LibraryReviewsSectionController thread
    /// The catalogue entry the reviews belong to.
    property int libraryEntryId
    /// The host takes the rate button's tap (a member is signed in).
    property bool rateEnabled: false
    readonly property var entries: root.group.entries ? root.group.entries : []

    /// The viewer's rate button was pressed.
    signal rateTapped
    /// A likes count was tapped.
    signal likesRequested(int reviewId)

    implicitHeight: cardColumn.implicitHeight
    radius: LibraryReviewCardHeaders.cardRadius
    color: "transparent"
    border.width: LibraryReviewCardHeaders.cardBorderWidth
    border.color: LibraryReviewCardHeaders.cardBorderColor(Theme.dark, Theme.onSurface, Theme.outline)
    clip: true

    ColumnLayout {
        id: cardColumn

        width: parent.width
        spacing: 0

        LibraryReviewCardHeader {
            objectName: "reviewGroupHeader"
            Layout.fillWidth: true
            radius: root.entries.length > 0 ? 10 : LibraryReviewCardHeaders.fullRadius
            roundBottom: root.entries.length === 0
            tappable: root.group.userId >= 1
            onTapped: AppNavigation.openPublicProfileById(root.group.userId)
            leading: Component {
                LibraryReviewCardHeaderAvatar {
                    authorName: root.group.name
                    source: root.group.avatarUrl
                }
            }
            body: Component {
                LibraryReviewUserHeaderBody {
                    name: root.group.name
                    isAdmin: root.group.isAdmin
                    rating: root.group.rating
                    showRateButton: root.rateEnabled && root.group.isViewer && root.group.rating === null
                    onRateTapped: root.rateTapped()
                }
            }
        }

        Repeater {
            model: root.entries

            delegate: ColumnLayout {
                id: slot

                required property var modelData
                required property int index

                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.bottomMargin: index === root.entries.length - 1 ? 8 : 0
                spacing: 0

                Rectangle {
                    visible: slot.index > 0
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                    implicitHeight: 1
                    color: Theme.withAlpha(Theme.outlineVariant, 0.55)
                }

                LibraryReviewEntryTile {
                    id: tile

                    objectName: "reviewTile_" + tile.reviewState.reviewId
                    Layout.fillWidth: true
                    libraryEntryId: root.libraryEntryId
                    entry: slot.modelData
                    showReplyActions: true
                    highlighted: root.thread.scrollTarget.highlightedReviewId === tile.reviewState.reviewId
                    voteHost: root.thread
                    hasEditAction: true
                    hasDeleteAction: true
                    hasReplyAction: true
                    onEditRequested: root.thread.editComment(tile.reviewState.reviewId)
                    onDeleteRequested: root.thread.deleteComment(tile.reviewState.reviewId)
                    onReplyRequested: root.thread.openReplyComposer(tile.reviewState.reviewId)
                    onLikesRequested: reviewId => root.likesRequested(reviewId)
                    footer: Component {
                        LibraryReviewEntryFooter {
                            thread: root.thread
                            entry: slot.modelData
                            libraryEntryId: root.libraryEntryId
                            onLikesRequested: reviewId => root.likesRequested(reviewId)
                        }
                    }
                }
            }
        }
    }
}
