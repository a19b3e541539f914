import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Community

/// The community's member directory: the search row with the filter button, the applied filters as chips,
/// and the members as a grid of portrait tiles or a list of cards, 128 at a time as the view nears its end
/// or while the members do not fill it. A tap opens the member's profile with the loaded members to swipe
/// through. Embedded in the home page its app bar has no back button.
Page {
    id: root

    /// Shown as a section of the home page.
    property bool embedded: false
    /// The scope to start with; blank means "all".
    property string initialUserScope: "all"
    /// The page's state (for tests).
    readonly property alias controller: members
    /// The open filter sheet, if any.
    property var filterSheet: null
    property bool closing: false
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property var emptyState: ({
            [MembersListController.Failure]: { icon: "error_outline", title: S.membersErrorLoadTitle },
            [MembersListController.SoulmatesNotEligible]: { icon: "star_border", title: S.soulmatesEmptyTitle, subtitle: S.soulmatesNotEligibleSubtitle },
            [MembersListController.SoulmatesEmpty]: { icon: "person_off", title: S.soulmatesEmptyTitle, subtitle: S.soulmatesEmptySubtitle },
            [MembersListController.FilteredEmpty]: { icon: "person_off", title: S.listEmptyFilteredTitle, subtitle: S.listEmptyFilteredSubtitle }
        })

    /// Opens the filter sheet over pending copies of the filters. Apply and Reset change them; the close
    /// button or a drag drops the pending values; a tap outside the sheet applies them.
    function openFilters() {
        members.preparePendingFilters();
        const request = UiKit.showDraggableAppSheet(filterSheetContent, S.filtersTitle,
                                                    { style: SheetRequest.Compact, intrinsicHeight: true, closeValue: "cancel" });
        root.filterSheet = request;
        request.finished.connect(value => {
            if (root.filterSheet === request)
                root.filterSheet = null;
            if ((value === undefined || value === null) && !root.closing)
                members.applyPendingFilters();
        });
    }

    /// Submitting the field, or tapping outside it while it has the focus: the search is applied.
    function submitSearch() {
        searchField.focus = false;
        members.applySearch(searchField.text);
    }

    objectName: "membersListPage"
    Component.onDestruction: {
        root.closing = true;
        const request = root.filterSheet;
        root.filterSheet = null;
        if (request)
            request.finish("cancel");
    }
    background: Rectangle {
        color: Theme.surface
    }

    header: AppTitleBar {
        backShown: !root.embedded
        title: members.title

        AppIconAction {
            objectName: "membersLayoutToggle"
            iconName: members.gridView ? "view_list" : "grid_view"
            tooltip: members.gridView ? S.viewListLabel : S.viewGridLabel
            onClicked: members.toggleLayout()
        }
    }

    MembersListController {
        id: members

        objectName: "membersListController"
        initialUserScope: root.initialUserScope
        scrollView: members.body !== MembersListController.Members ? null : members.gridView ? grid : list
    }

    Component {
        id: filterSheetContent

        MembersFilterSheetContent {
            controller: members
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 4
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 4

            AppTextField {
                id: searchField

                objectName: "membersSearch"
                Layout.fillWidth: true
                leftPadding: root.LayoutMirroring.enabled ? (clearSearch.visible ? 44 : 12) : 44
                rightPadding: root.LayoutMirroring.enabled ? 44 : (clearSearch.visible ? 44 : 12)
                maximumLength: 40
                placeholderText: S.membersSearchHint
                inputMethodHints: Qt.ImhNoPredictiveText
                onAccepted: root.submitSearch()

                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 22
                    color: Theme.onSurfaceVariant
                }
                AppButton {
                    id: clearSearch

                    objectName: "membersSearchClear"
                    anchors.right: parent.right
                    anchors.rightMargin: 2
                    anchors.verticalCenter: parent.verticalCenter
                    visible: searchField.text !== ""
                    variant: "text"
                    iconName: "close"
                    iconSize: 20
                    foregroundOverride: Theme.onSurfaceVariant
                    onClicked: {
                        searchField.clear();
                        searchField.focus = false;
                        members.clearSearch();
                    }
                }
            }
            AppIconAction {
                objectName: "membersFilterButton"
                iconName: "filter"
                tooltip: S.filtersTitle
                onClicked: root.openFilters()
            }
        }

        MembersAppliedChips {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 8
            visible: members.chips.length > 0
            controller: members
            onFiltersRequested: root.openFilters()
        }

        Item {
            id: body

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 8

            AppSpinner {
                objectName: "membersLoading"
                anchors.centerIn: parent
                width: 40
                height: 40
                visible: members.body === MembersListController.Loading
            }

            // The failure and the empty states, in a view that always scrolls so that a pull refreshes them.
            Flickable {
                id: stateView

                readonly property var shown: root.emptyState[members.body] ?? null

                objectName: "membersStateView"
                anchors.fill: parent
                visible: stateView.shown !== null
                contentWidth: width
                contentHeight: Math.max(height, stateColumn.implicitHeight + 32)
                boundsBehavior: Flickable.DragOverBounds

                EmptyDataWidget {
                    id: stateColumn

                    objectName: members.body === MembersListController.Failure ? "membersError" : "membersEmpty"
                    width: Math.min(stateView.width - 32, 520)
                    x: (stateView.width - width) / 2
                    y: Math.max(16, (stateView.height - implicitHeight) / 2)
                    iconName: stateView.shown ? stateView.shown.icon : "inbox"
                    title: stateView.shown ? stateView.shown.title : ""
                    subtitle: !stateView.shown ? "" : members.body === MembersListController.Failure ? members.errorText : stateView.shown.subtitle
                }
            }
            ReelmondeRefreshIndicator {
                flickable: stateView
                visible: stateView.visible
                refreshing: members.loading
                onRefresh: members.reload()
            }

            MembersGridView {
                id: grid

                objectName: "membersGrid"
                visible: members.gridView && members.body === MembersListController.Members
                controller: members
                maxTileWidth: members.gridTileMaxWidth(root.windowWidth)
                tileAspect: 0.7
                delegate: MemberGridTile {
                    width: grid.tileWidth
                    height: grid.tileHeight
                    showSoulmateLine: members.soulmatesScope
                    onTapped: index => members.openMember(index)
                }
            }
            ReelmondeRefreshIndicator {
                flickable: grid
                visible: grid.visible
                refreshing: members.loading
                onRefresh: members.reload()
            }

            MembersGridView {
                id: list

                objectName: "membersList"
                visible: !members.gridView && members.body === MembersListController.Members
                controller: members
                maxTileWidth: 450
                fixedTileHeight: 104
                delegate: MemberListCard {
                    width: list.tileWidth
                    height: list.tileHeight
                    showSoulmateLine: members.soulmatesScope
                    onTapped: index => members.openMember(index)
                }
            }
            ReelmondeRefreshIndicator {
                flickable: list
                visible: list.visible
                refreshing: members.loading
                onRefresh: members.reload()
            }
        }
    }

    // A tap outside the focused search field applies the search; the tap still reaches what it landed on.
    Item {
        anchors.fill: parent
        z: 10

        TapHandler {
            enabled: searchField.activeFocus
            gesturePolicy: TapHandler.DragThreshold
            grabPermissions: PointerHandler.ApprovesTakeOverByAnything
            onTapped: eventPoint => {
                const inField = searchField.mapFromItem(null, eventPoint.scenePosition.x, eventPoint.scenePosition.y);
                if (!searchField.contains(inField))
                    root.submitSearch();
            }
        }
    }
}
