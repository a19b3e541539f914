import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The Watched section's chart: the view selector, 10 below it the chart of the chosen view (the activity
/// bars, the Type panel or a breakdown's bars), or a progress indicator while that view's breakdown loads.
/// The selector takes no choice while a breakdown loads.
ColumnLayout {
    id: root

    required property UserProfileStatsTabState tabState
    readonly property int view: root.tabState.chartView
    readonly property bool breakdownBusy: root.tabState.breakdownLoading && root.view !== UserProfileStatsCharts.Activity

    spacing: 0

    AppDropdownField {
        objectName: "statsChartViewSelector"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        label: S.profileStatsChartViewLabel
        items: root.tabState.chartViewItems
        value: root.view
        interactive: !root.tabState.breakdownLoading
        menuMaxHeight: 360
        onActivated: value => {
            if (value !== undefined && value !== null)
                root.tabState.chooseChartView(value);
        }
    }

    Item {
        Layout.preferredHeight: 10
    }

    Item {
        objectName: "statsBreakdownLoading"
        visible: root.breakdownBusy
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? 28 + 28 + 28 : 0

        AppSpinner {
            anchors.centerIn: parent
            width: 28
            height: 28
        }
    }

    Loader {
        Layout.fillWidth: true
        visible: !root.breakdownBusy
        active: !root.breakdownBusy
        sourceComponent: root.view === UserProfileStatsCharts.Activity ? activityView
                       : root.view === UserProfileStatsCharts.Type ? typeView
                       : breakdownView
    }

    Component {
        id: activityView

        Item {
            implicitHeight: root.tabState.activityHasCounts ? chart.implicitHeight : hint.implicitHeight

            UserProfileStatsActivityChart {
                id: chart

                objectName: "statsActivityChart"
                width: parent.width
                visible: root.tabState.activityHasCounts
                title: root.tabState.chartTitle
                subtitle: root.tabState.chartSubtitle
                buckets: root.tabState.activityBuckets
            }

            UserProfileStatsEmptyHint {
                id: hint

                width: parent.width
                visible: !root.tabState.activityHasCounts
                text: S.profileStatsBreakdownEmpty
            }
        }
    }

    Component {
        id: typeView

        ColumnLayout {
            objectName: "statsTypePanel"
            spacing: 0

            AppLabel {
                text: S.profileStatsSectionCategory
                font.pixelSize: 12
                font.weight: Font.Bold
            }

            UserProfileStatsBreakdownChart {
                objectName: "statsCategoryChart"
                Layout.fillWidth: true
                Layout.topMargin: 6
                rows: root.tabState.categoryRows
                labelWidth: UserProfileStatsCharts.breakdownLabelWidth(UserProfileStatsCharts.Type)
                emptyText: S.profileStatsBreakdownEmpty
            }

            AppLabel {
                Layout.topMargin: 12
                text: S.profileStatsSectionStyle
                font.pixelSize: 12
                font.weight: Font.Bold
            }

            UserProfileStatsBreakdownChart {
                objectName: "statsStyleChart"
                Layout.fillWidth: true
                Layout.topMargin: 6
                rows: root.tabState.styleRows
                labelWidth: UserProfileStatsCharts.breakdownLabelWidth(UserProfileStatsCharts.Type)
                emptyText: root.tabState.styleEmptyText
            }
        }
    }

    Component {
        id: breakdownView

        UserProfileStatsBreakdownChart {
            objectName: "statsBreakdownChart"
            rows: root.tabState.breakdownRows
            labelWidth: UserProfileStatsCharts.breakdownLabelWidth(root.view)
            emptyText: root.tabState.breakdownEmptyText
        }
    }
}
