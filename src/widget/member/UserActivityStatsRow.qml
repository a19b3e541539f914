import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// A member's seven activity counters (lifetime and current tickets, watches, ratings, reviews, likes and
/// dislikes received) flowing over as many lines as the width needs.
Flow {
    id: root

    /// The member (a ReelmondeUser).
    required property var member
    property real chipSpacing: 12
    property real lineSpacing: 4
    property real iconSize: 14
    property real textSize: 12

    objectName: "userActivityStatsRow"
    // Flow has one spacing for both directions: each chip carries its own gaps instead.
    spacing: 0

    Repeater {
        model: [
            { "label": S.profileTicketsTotalLabel, "icon": "ticket", "value": root.member.ticketsTotal },
            { "label": S.profileTicketsCurrentLabel, "icon": "receipt", "value": root.member.ticketsCurrent },
            { "label": S.profileTabWatches, "icon": "visibility", "value": root.member.watchCount },
            { "label": S.profileTabRatings, "icon": "star_border", "value": root.member.libraryRatingCount },
            { "label": S.profileTabReviews, "icon": "chat_bubble", "value": root.member.commentCount },
            { "label": S.profileStatsReviewsLikesReceived, "icon": "thumb_up", "value": root.member.likesReceived },
            { "label": S.profileStatsReviewsDislikesReceived, "icon": "thumb_down", "value": root.member.dislikesReceived }
        ]

        Item {
            id: slot

            required property var modelData
            required property int index

            implicitWidth: chip.implicitWidth + (slot.index < 6 ? root.chipSpacing : 0)
            implicitHeight: chip.implicitHeight + root.lineSpacing

            UserActivityStatChip {
                id: chip

                anchors.verticalCenter: parent.verticalCenter
                label: slot.modelData.label
                icon: slot.modelData.icon
                value: slot.modelData.value || 0
                iconSize: root.iconSize
                textSize: root.textSize
            }
        }
    }
}
