import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Community

/// The leaderboard: the measure and period selectors, the viewer's own place, a podium of the first two or
/// three members and one card per further member, fifty more as the list nears its end. Below the rank
/// "profesional" the locked view. Embedded in the home page it has no app bar.
Page {
    id: root

    /// Shown as a section of the home page.
    property bool embedded: false
    /// The page's state (for tests).
    readonly property alias pageState: ranking
    readonly property color accent: Theme.statsAccentColor

    objectName: "userRankingPage"
    background: Rectangle {
        color: Theme.surface
    }

    header: AppTitleBar {
        visible: !root.embedded
        height: root.embedded ? 0 : implicitHeight
        title: S.userRankingTitle
    }

    UserRankingPageState {
        id: ranking

        objectName: "userRankingState"
    }

    ProfileTabPadding {
        anchors.fill: parent

        ListView {
            id: list

            // The loading and failure boxes take the list's height less room for the header.
            readonly property real statusHeight: list.height <= 0 ? 0.55 * root.height
                                               : list.height < 160 ? list.height
                                               : Math.min(list.height, Math.max(160, list.height - 72))

            function reportScroll() {
                const extent = Math.max(0, list.contentHeight + list.bottomMargin - list.height);
                ranking.listScrolled(list.contentY - list.originY, extent);
            }

            objectName: "rankingList"
            anchors.fill: parent
            clip: true
            bottomMargin: 16
            boundsBehavior: Flickable.DragOverBounds
            flickableDirection: Flickable.VerticalFlick
            model: ranking.body === UserRankingPageState.Content ? ranking.rows : null
            header: headerComponent
            footer: footerComponent
            delegate: UserRankingRow {
                width: ListView.view ? ListView.view.width : 0
                accent: root.accent
                onTapped: index => ranking.openProfile(index)
            }
            onContentYChanged: if (list.moving || list.dragging)
                                   list.reportScroll()
            onVerticalOvershootChanged: if (list.verticalOvershoot !== 0)
                                            list.reportScroll()
        }

        ReelmondeRefreshIndicator {
            flickable: list
            refreshing: ranking.loading
            onRefresh: ranking.refresh()
        }
    }

    Component {
        id: headerComponent

        ColumnLayout {
            width: list.width
            spacing: 0

            UserProfileSectionHeader {
                objectName: "rankingHeader"
                Layout.fillWidth: true
                visible: ranking.body !== UserRankingPageState.Failure
                title: ranking.headerTitle
                bottomSpacing: 12
            }

            Item {
                objectName: "rankingLoading"
                Layout.fillWidth: true
                Layout.preferredHeight: list.statusHeight
                visible: ranking.body === UserRankingPageState.Loading

                AppSpinner {
                    anchors.centerIn: parent
                }
            }

            Item {
                objectName: "rankingFailure"
                Layout.fillWidth: true
                Layout.preferredHeight: list.statusHeight
                visible: ranking.body === UserRankingPageState.Failure

                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 16

                    ProfileTabErrorEmptyState {
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        code: ranking.errorCode
                        message: ranking.errorMessage
                    }

                    AppButton {
                        objectName: "rankingRetry"
                        Layout.alignment: Qt.AlignHCenter
                        visible: !ranking.rankBlocked
                        text: S.retryPublicProfile
                        onClicked: ranking.refresh()
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: ranking.body === UserRankingPageState.Content
                spacing: 0

                AppDropdownField {
                    objectName: "rankingMetric"
                    Layout.fillWidth: true
                    label: S.userRankingMetricLabel
                    items: ranking.metricItems
                    value: ranking.metric
                    menuMaxHeight: 420
                    onActivated: value => ranking.chooseMetric(value)
                }

                RowLayout {
                    objectName: "rankingPeriodBar"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    visible: ranking.showPeriodBar
                    spacing: 8

                    AppDropdownField {
                        objectName: "rankingPeriod"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: S.profileStatsFilterBy
                        items: ranking.periodItems
                        value: ranking.period
                        onActivated: value => ranking.choosePeriod(value)
                    }

                    AppDropdownField {
                        objectName: "rankingYear"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        visible: ranking.showYearFilter
                        label: S.profileStatsYearLabel
                        items: ranking.yearItems
                        value: ranking.selectedYear
                        menuMaxHeight: 360
                        onActivated: value => ranking.chooseYear(value)
                    }

                    AppDropdownField {
                        objectName: "rankingMonth"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        visible: ranking.showMonthFilter
                        label: S.profileStatsMonthLabel
                        items: ranking.monthItems
                        value: ranking.selectedMonth
                        menuMaxHeight: 360
                        onActivated: value => ranking.chooseMonth(value)
                    }
                }

                UserRankingBanner {
                    objectName: "rankingBanner"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    visible: ranking.hasMyEntry
                    entry: ranking.myEntry
                    accent: root.accent
                    onTapped: ranking.openMyProfile()
                }

                UserRankingPodium {
                    objectName: "rankingPodium"
                    Layout.fillWidth: true
                    Layout.topMargin: ranking.hasMyEntry ? 10 : 14
                    visible: ranking.showPodium
                    slots: ranking.podium
                    accent: root.accent
                    onTapped: index => ranking.openProfile(index)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: ranking.showPodium || ranking.hasMyEntry ? 0 : 8
                }
            }
        }
    }

    Component {
        id: footerComponent

        ColumnLayout {
            width: list.width
            spacing: 0

            AppSpinner {
                objectName: "rankingMoreSpinner"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                Layout.bottomMargin: 16
                visible: ranking.loadingMore
                width: 24
                height: 24
                strokeWidth: 2
            }

            AppLabel {
                objectName: "rankingEmpty"
                Layout.fillWidth: true
                Layout.topMargin: 48
                Layout.bottomMargin: 48
                visible: ranking.body === UserRankingPageState.Content && ranking.entryCount === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.onSurfaceVariant
                text: S.userRankingEmpty
            }
        }
    }
}
