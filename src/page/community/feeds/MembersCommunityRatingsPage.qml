import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// The community's latest ratings, of all members or of those the viewer follows, by date or by score.
CommunityFeedPage {
    objectName: "membersCommunityRatingsPage"
    feed: UserProfilePagedTabState.CommunityRatings
    pageTitle: S.membersCommunityLatestRatingsTitle
}
