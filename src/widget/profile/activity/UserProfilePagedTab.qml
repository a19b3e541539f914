import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The frame of a paged activity tab on its state: the thin progress bar while a sort reloads, the sort bar
/// and the body (spinner, empty view or rows, the next page's spinner at the end), or the failure view alone
/// when the first page failed. Scrolling near the end of the rows loads the next page.
Item {
    id: root

    /// The tab's state.
    required property UserProfilePagedTabState tabState
    /// One row, with the roles of `UserProfileActivityRowsModel` as required properties.
    property Component rowDelegate: null
    readonly property bool failed: root.tabState.body === UserProfilePagedTabState.Failure

    ColumnLayout {
        anchors.fill: parent
        visible: !root.failed
        spacing: 0

        ReelmondeTopLinearProgress {
            objectName: "sortReloadProgress"
            Layout.fillWidth: true
            visible: root.tabState.sortChanging
        }

        ProfileTabPadding {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                UserProfileActivitySortBar {
                    objectName: "activitySortBar"
                    Layout.fillWidth: true
                    heading: root.tabState.heading
                    count: root.tabState.headingCount
                    repeatCount: root.tabState.headingRepeatCount
                    values: root.tabState.sortKeys
                    current: root.tabState.sort
                    labelOf: key => root.tabState.sortLabelOf(key)
                    onSortChosen: key => root.tabState.chooseSort(key)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // The old sort's rows take no input while the new sort loads.
                    enabled: !root.tabState.sortChanging

                    Loader {
                        anchors.fill: parent
                        sourceComponent: root.tabState.body === UserProfilePagedTabState.Rows ? rowsView
                                       : root.tabState.body === UserProfilePagedTabState.Spinner ? spinnerView
                                       : emptyView
                    }
                }
            }
        }
    }

    ProfileTabPadding {
        anchors.fill: parent
        visible: root.failed

        ProfileTabNestedFill {
            anchors.fill: parent

            ProfileTabErrorEmptyState {
                anchors.fill: parent
                code: root.tabState.errorCode
                message: root.tabState.errorMessage
            }
        }
    }

    Component {
        id: spinnerView

        ProfileTabNestedFill {
            AppSpinner {
                objectName: "activitySpinner"
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: emptyView

        ProfileTabNestedFill {
            ProfileTabCenteredEmptyState {
                anchors.fill: parent
                iconName: root.tabState.emptyIcon
                title: root.tabState.emptyText
            }
        }
    }

    Component {
        id: rowsView

        ListView {
            id: list

            objectName: "activityList"
            model: root.tabState.rows
            delegate: root.rowDelegate
            clip: true
            bottomMargin: 8
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            footer: Item {
                width: list.width
                height: root.tabState.loadingMore ? moreSpinner.height + 16 : 0

                AppSpinner {
                    id: moreSpinner

                    objectName: "nextPageSpinner"
                    anchors.centerIn: parent
                    visible: root.tabState.loadingMore
                    width: 22
                    height: 22
                    strokeWidth: 2
                }
            }

            function reportScroll() {
                const extent = Math.max(0, list.contentHeight + list.bottomMargin - list.height);
                root.tabState.listScrolled(list.contentY - list.originY, extent);
            }

            // Only the member's scrolling (a drag, a flick, the wheel) or an overscroll asks for more: a
            // short first page does not fill itself.
            onContentYChanged: if (list.moving || list.dragging)
                                   list.reportScroll()
            onVerticalOvershootChanged: if (list.verticalOvershoot !== 0)
                                            list.reportScroll()
        }
    }
}
