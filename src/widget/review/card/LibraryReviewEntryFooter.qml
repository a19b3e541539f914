import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// What stands under a root review in its thread: the reply composer while it is open, the loaded replies,
/// and the button that loads the next page of them. A plain column: the replies' heights follow their
/// widths, which a layout here would chase in a polish loop.
Column {
    id: root

    /// The thread that holds the root and runs its replies.
    required property LibraryReviewsSectionController thread
    /// The root review (`LibraryReviewEntry`).
    required property var entry
    /// The catalogue entry the reviews belong to.
    property int libraryEntryId
    readonly property int rootId: root.entry ? root.entry.id : 0
    readonly property var replies: root.thread.repliesOf(root.entry)
    /// The root's reply composer.
    readonly property LibraryReviewComposer replyComposer: root.thread.replyComposer(root.rootId)
    readonly property bool composerOpen: root.replyComposer.open

    /// A reply's likes count was tapped.
    signal likesRequested(int reviewId)

    spacing: 0
    // An opened composer is brought into view with the keys in its field.
    onComposerOpenChanged: {
        if (!root.composerOpen)
            return;
        composer.field.forceActiveFocus();
        ScrollReveal.revealWhenLaidOut(composer);
    }

    Item {
        width: 1
        height: 8
        visible: root.composerOpen
    }

    LibraryReviewRootComposer {
        id: composer

        objectName: "replyComposer_" + root.rootId
        width: root.width
        visible: root.composerOpen
        composer: root.replyComposer
        hint: S.reviewsReplyHint()
        minLines: 2
        maxLines: 5
        counterGap: 8
        publishLabel: S.reviewsPublishReplyLabel
        cancelShown: true
        onPublishRequested: root.thread.submitReply(root.rootId)
    }

    Column {
        width: root.width
        topPadding: 8
        visible: root.replies.length > 0
        spacing: 4

        Repeater {
            model: root.replies

            delegate: LibraryReviewEntryTile {
                id: reply

                required property var modelData

                objectName: "reviewTile_" + reply.reviewState.reviewId
                width: root.width
                libraryEntryId: root.libraryEntryId
                entry: modelData
                isReply: true
                highlighted: root.thread.scrollTarget.highlightedReviewId === reply.reviewState.reviewId
                voteHost: root.thread
                hasEditAction: true
                hasDeleteAction: true
                onEditRequested: root.thread.editComment(reply.reviewState.reviewId)
                onDeleteRequested: root.thread.deleteComment(reply.reviewState.reviewId)
                onLikesRequested: reviewId => root.likesRequested(reviewId)
            }
        }
    }

    Item {
        width: 1
        height: 4
        visible: loadMore.visible
    }

    AppButton {
        id: loadMore

        objectName: "loadMoreReplies_" + root.rootId
        visible: root.entry ? root.entry.repliesHasMore : false
        variant: "text"
        leftPadding: 8
        rightPadding: 8
        busy: root.thread.model.loadingRepliesIds.indexOf(root.rootId) >= 0
        enabled: !busy
        text: S.reviewsLoadMoreRepliesPrefix + " (" + (root.entry ? root.entry.repliesTotal : 0) + ")"
        onClicked: root.thread.loadMoreReplies(root.rootId)
    }
}
