import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// The community's latest reviews, of all members or of those the viewer follows, newest, most popular or
/// oldest first; the viewer's own can be edited and deleted here.
CommunityFeedPage {
    objectName: "membersCommunityReviewsPage"
    feed: UserProfilePagedTabState.CommunityReviews
    pageTitle: S.membersCommunityLatestReviewsTitle
}
