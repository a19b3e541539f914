import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The Social tab of the narrow layout: five cards, each opening a community page on top of the home
/// page. Narrower than 600 px the cards share the height; otherwise they stand in a centred column that
/// scrolls.
Item {
    id: root

    /// The cards share the height (window narrower than 600 px).
    property bool compact: false

    readonly property var cards: [
        { name: "members", icon: "people", title: S.membersLabel, subtitle: S.membersHomeCardSubtitle,
          page: HomePageTable.MembersList },
        { name: "ratings", icon: "star_border", title: S.membersCommunityLatestRatingsTitle,
          subtitle: S.membersCommunityLatestRatingsSubtitle, page: HomePageTable.CommunityRatings },
        { name: "reviews", icon: "rate_review", title: S.membersCommunityLatestReviewsTitle,
          subtitle: S.membersCommunityLatestReviewsSubtitle, page: HomePageTable.CommunityReviews },
        { name: "ranking", icon: "trophy", title: S.userRankingTitle, subtitle: S.userRankingHomeCardSubtitle,
          page: HomePageTable.UserRanking },
        { name: "stats", icon: "insights", title: S.membersCommunityStatsTitle,
          subtitle: S.membersCommunityStatsSubtitle, page: HomePageTable.CommunityStats }
    ]

    objectName: "homeActivityTab"

    Loader {
        anchors.fill: parent
        anchors.margins: 8
        sourceComponent: root.compact ? fillColumn : scrollColumn
    }

    Component {
        id: fillColumn

        ReelmondeFillHeightMenuColumn {
            objectName: "activityFillColumn"
            gap: 8
            maxWidth: 520
            minCardHeight: 88

            HomeActivityCard {
                card: root.cards[0]
            }
            HomeActivityCard {
                card: root.cards[1]
            }
            HomeActivityCard {
                card: root.cards[2]
            }
            HomeActivityCard {
                card: root.cards[3]
            }
            HomeActivityCard {
                card: root.cards[4]
            }
        }
    }

    Component {
        id: scrollColumn

        Flickable {
            objectName: "activityScrollColumn"
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.DragOverBounds
            clip: true

            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column

                x: (parent.width - width) / 2
                width: Math.min(parent.width, 520)
                spacing: 8

                Repeater {
                    model: root.cards

                    HomeActivityCard {
                        required property var modelData

                        card: modelData
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                    }
                }
            }
        }
    }
}
