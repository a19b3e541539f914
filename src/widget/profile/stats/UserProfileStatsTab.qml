import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The watch statistics of a member (`userId`, a profile's Stats tab) or of the whole community
/// (`isCommunity`, the community statistics page): the period filters, then the Watched, Ratings and Reviews
/// cards. Below the "maestro" rank the locked view; a failed load shows the failure view. In community mode
/// the list refreshes on a pull.
Item {
    id: root

    /// The member shown; 0 in community mode.
    property int userId: 0
    property bool isCommunity: false
    readonly property alias tabState: state

    UserProfileStatsTabState {
        id: state

        userId: root.userId
        isCommunity: root.isCommunity
    }

    ProfileTabPadding {
        anchors.fill: parent
        visible: state.body === UserProfileStatsTabState.Failure

        ProfileTabNestedFill {
            anchors.fill: parent

            ProfileTabErrorEmptyState {
                anchors.fill: parent
                code: state.errorCode
                message: state.errorMessage
            }
        }
    }

    AppSpinner {
        objectName: "statsSpinner"
        anchors.centerIn: parent
        visible: state.body === UserProfileStatsTabState.Spinner
    }

    ColumnLayout {
        anchors.fill: parent
        visible: state.body === UserProfileStatsTabState.Content
        spacing: 0

        ReelmondeTopLinearProgress {
            objectName: "statsRefreshProgress"
            Layout.fillWidth: true
            visible: state.refreshing
        }

        ProfileTabPadding {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: list

                objectName: "statsList"
                anchors.fill: parent
                contentWidth: width
                contentHeight: Math.max(height + 1, content.implicitHeight + 16)
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                ColumnLayout {
                    id: content

                    width: list.width
                    spacing: 0

                    UserProfileSectionHeader {
                        objectName: "statsHeader"
                        Layout.fillWidth: true
                        title: state.title
                        bottomSpacing: 12
                    }

                    RowLayout {
                        objectName: "statsFilterBar"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        visible: state.hasStats
                        spacing: 8
                        opacity: state.refreshing ? 0.55 : 1
                        enabled: !state.refreshing

                        AppDropdownField {
                            objectName: "statsPeriodFilter"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            label: S.profileStatsFilterBy
                            items: state.periodItems
                            value: state.period
                            onActivated: value => state.choosePeriod(value)
                        }

                        AppDropdownField {
                            objectName: "statsYearFilter"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            visible: state.showYearFilter
                            label: S.profileStatsYearLabel
                            items: state.yearItems
                            value: state.selectedYear
                            menuMaxHeight: 360
                            onActivated: value => state.chooseYear(value)
                        }

                        AppDropdownField {
                            objectName: "statsMonthFilter"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            visible: state.showMonthFilter
                            label: S.profileStatsMonthLabel
                            items: state.monthItems
                            value: state.selectedMonth
                            menuMaxHeight: 360
                            onActivated: value => state.chooseMonth(value)
                        }
                    }

                    ColumnLayout {
                        objectName: "statsBody"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        visible: state.hasStats
                        spacing: 10
                        opacity: state.refreshing ? 0.55 : 1
                        enabled: !state.refreshing

                        UserProfileStatsSection {
                            objectName: "statsWatchedSection"
                            Layout.fillWidth: true
                            iconName: "visibility"
                            title: S.profileStatsWatchesHeadline

                            UserProfileStatsMetricsRow {
                                objectName: "statsWatchMetrics"
                                Layout.fillWidth: true
                                items: state.watchMetrics
                            }

                            UserProfileStatsEmptyHint {
                                objectName: "statsWatchesEmpty"
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                visible: state.watchesEmpty
                                text: S.profileStatsEmptyPeriod
                            }

                            UserProfileStatsChartBlock {
                                objectName: "statsChartBlock"
                                Layout.fillWidth: true
                                Layout.topMargin: 14
                                visible: !state.watchesEmpty
                                tabState: state
                            }

                            Rectangle {
                                Layout.fillWidth: true
                                Layout.topMargin: 12
                                Layout.preferredHeight: 1
                                visible: state.busiestDayText !== ""
                                color: Theme.withAlpha(Theme.outlineVariant, 0.6)
                            }

                            RowLayout {
                                objectName: "statsBusiestDay"
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                visible: state.busiestDayText !== ""
                                spacing: 6

                                AppIcon {
                                    name: "whatshot"
                                    size: 18
                                    color: Theme.statsAccentColor
                                }

                                AppLabel {
                                    Layout.fillWidth: true
                                    text: state.busiestDayText
                                    font.pixelSize: 13
                                    wrapMode: Text.Wrap
                                }
                            }
                        }

                        UserProfileStatsSection {
                            objectName: "statsRatingsSection"
                            Layout.fillWidth: true
                            iconName: "star_border"
                            title: S.profileTabRatings

                            UserProfileStatsMetricsRow {
                                Layout.fillWidth: true
                                items: state.ratingMetrics
                            }

                            RatingDistributionChart {
                                objectName: "statsRatingDistribution"
                                Layout.fillWidth: true
                                Layout.topMargin: 14
                                visible: state.hasRatings
                                buckets: state.ratingBuckets
                                barAreaHeight: 72
                                tooltipBuilder: (score, count) => state.ratingTooltip(score, count)
                            }

                            UserProfileStatsEmptyHint {
                                objectName: "statsRatingsEmpty"
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                visible: !state.hasRatings
                                text: S.profileStatsRatingsEmptyPeriod
                            }
                        }

                        UserProfileStatsSection {
                            objectName: "statsReviewsSection"
                            Layout.fillWidth: true
                            iconName: "rate_review"
                            title: S.profileTabReviews

                            UserProfileStatsMetricsRow {
                                objectName: "statsReviewMetrics"
                                Layout.fillWidth: true
                                items: state.reviewMetrics
                            }

                            UserProfileStatsMetricsRow {
                                objectName: "statsReviewVoteMetrics"
                                Layout.fillWidth: true
                                Layout.topMargin: 16
                                items: state.reviewVoteMetrics
                            }
                        }
                    }
                }
            }

            // The top bar shows the refresh once the pull is let go; the ring would cover the title.
            ReelmondeRefreshIndicator {
                flickable: list
                visible: root.isCommunity
                enabled: root.isCommunity
                onRefresh: state.refresh()
            }
        }
    }
}
