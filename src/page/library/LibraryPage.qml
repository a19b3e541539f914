import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Library

/// The catalogue browser: the app bar, the search bar, the applied-filter chips and the results in the
/// compact grid, the wide grid or the list, with pull-to-refresh and further pages loaded while
/// scrolling. A tapped result opens the entry page over the whole loaded list.
Page {
    id: root

    /// Browse keys of the opener (the route's query).
    property var initialBrowseQuery: ({})
    /// The member list the opener browses, its title, owner id and owner name.
    property string listKey
    property string listTitle
    property int listOwnerId: 0
    property string listOwnerName
    /// Shows the app bar (pages embedded in another page leave it out).
    property bool showAppBar: true
    /// The page's state.
    readonly property alias controller: controller
    /// The results grid (tests read its delegates).
    readonly property alias grid: grid
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool narrow: windowWidth < 600
    readonly property bool listLayout: controller.layoutMode === "list"
    readonly property bool hasEntries: controller.entries.count > 0

    /// The open filter sheet's request, or null.
    property SheetRequest filterSheet: null

    // A sheet gives the focus back to the field it took it from when it closes: the field lets go first, so
    // that the next tap on the page is not taken for a tap outside the field.
    function releaseSearchFocus() {
        searchBar.field.focus = false;
        root.forceActiveFocus();
    }

    /// Opens the filter sheet over the drafts of the applied filters. Apply applies and closes with
    /// "applied"; the close button or a drag closes with "cancel" and applies nothing; a tap outside
    /// applies the drafts as Apply does.
    function openFilters() {
        releaseSearchFocus();
        controller.openFilters();
        const request = UiKit.showDraggableAppSheet(filterSheetContent, S.filtersTitle,
                                                    { style: SheetRequest.Compact, closeValue: "cancel" });
        root.filterSheet = request;
        request.finished.connect(value => {
            if (root.filterSheet !== request)
                return;
            root.filterSheet = null;
            controller.filterSheetClosed(value);
        });
    }

    // A picker's sheet of rows; `onChosen` gets the chosen row.
    function openPickSheet(title, rows, onChosen) {
        releaseSearchFocus();
        const request = UiKit.showDraggableAppSheet(pickSheetContent, title,
                                                    { style: SheetRequest.Compact, intrinsicHeight: true, rows: rows });
        request.finished.connect(index => {
            if (typeof index === "number" && index >= 0 && index < rows.length)
                onChosen(rows[index]);
        });
    }

    /// Opens the entry page for the loaded result at `index`; other indexes do nothing.
    function openEntryAt(index) {
        // AppNavigation pushes nothing for an index outside the loaded results (an empty map).
        AppNavigation.openLibraryResult(controller.entryPageAt(index));
    }

    objectName: "libraryPage"
    // A sheet left open when the page goes applies nothing.
    Component.onDestruction: {
        const request = root.filterSheet;
        root.filterSheet = null;
        if (request)
            request.finish("cancel");
    }
    background: Rectangle {
        color: Theme.surface
    }

    LibraryPageController {
        id: controller

        initialBrowseQuery: root.initialBrowseQuery
        listKey: root.listKey
        listTitle: root.listTitle
        listOwnerId: root.listOwnerId
        listOwnerName: root.listOwnerName
        onFillCheckRequested: fillCheck.restart()
    }

    // The fill check runs in a later turn, once the view holds the new rows.
    Timer {
        id: fillCheck

        interval: 0
        onTriggered: controller.checkFill(grid.scrollExtent)
    }

    Connections {
        function onPersonPicked(personId, name) {
            controller.pickPerson(personId, name);
        }
        function onPersonChoiceNeeded(rows) {
            root.openPickSheet(S.libraryPersonPickTitle, rows, row => controller.pickPerson(row.userId, row.title));
        }
        function onContributorChoiceNeeded(rows) {
            root.openPickSheet(S.librarySelectContributorTitle, rows,
                               row => controller.filterDrafts.aportadorId = row.userId);
        }

        target: controller.picker
    }

    header: ToolBar {
        visible: root.showAppBar
        implicitHeight: root.showAppBar ? 56 : 0
        background: Rectangle {
            color: Theme.surface

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.cardBorderColor
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            spacing: 4

            AppButton {
                objectName: "appBarBack"
                visible: AppRouter.canGoBack
                variant: "text"
                iconName: "nav_back"
                foregroundOverride: Theme.onSurface
                onClicked: AppNavigation.popOrGoHome()
            }
            AppLabel {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                Layout.leftMargin: AppRouter.canGoBack ? 4 : 12
                text: S.menuLibrary
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            // The cast remote's button while a cast runs behind the page; nothing otherwise.
            CastAppBarMenuButton {
                barForeground: Theme.onSurface
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8

        LibrarySearchBar {
            id: searchBar

            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            controller: controller
            narrow: root.narrow
            personSearchRunning: controller.picker.personSearchRunning
            onFiltersRequested: root.openFilters()
            onPersonSearchRequested: controller.picker.searchPerson(controller.searchFieldText)
        }
        LibraryChipRow {
            id: chipRow

            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: hasContent
            controller: controller
            showTotal: !root.narrow && root.hasEntries
            onFiltersRequested: root.openFilters()
        }
        Item {
            id: body

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // The results in rows: a list view reuses a row that scrolls out, tiles and all, for the row that
            // comes in, where GridView makes every cell anew.
            ListView {
                id: grid

                readonly property int columns: root.listLayout
                                               ? controller.listColumns(body.width - 32)
                                               : controller.gridColumns(controller.layoutMode, root.windowWidth)
                readonly property real columnGap: 8
                readonly property real rowGap: root.listLayout ? 8 : 10
                readonly property real tileWidth: (width - columnGap * columns) / columns
                readonly property real tileHeight: root.listLayout ? 120 : tileWidth * 2
                readonly property real cellWidth: width / columns
                readonly property real cellHeight: tileHeight + rowGap
                // How far the view scrolls, from the rows it holds rather than from its content height, which
                // a list view only estimates until it has made the rows.
                readonly property real scrollExtent: Math.max(0, resultRows.count * cellHeight
                                                              + (footerItem ? footerItem.height : 0) - height)
                // The first entry of the row at the view's top (the one whose top is nearest to the view's),
                // as the member scrolled to it and under the layout it was taken in; a change of columns or
                // row height brings the row that holds it back to the top. Moves of the view that bring it
                // back leave it as it is, so that it does not creep to a row's start with every switch.
                property int placeEntry: 0
                property int placeColumns: 0
                property real placeCellHeight: 0
                property bool placing: false

                function notePlace() {
                    if (placing || columns !== placeColumns || cellHeight !== placeCellHeight)
                        return;
                    placeEntry = Math.round(Math.max(0, contentY - originY) / cellHeight) * columns;
                }
                function keepPlace() {
                    if (columns === placeColumns && cellHeight === placeCellHeight)
                        return;
                    placeColumns = columns;
                    placeCellHeight = cellHeight;
                    if (placeEntry <= 0 || placeEntry >= controller.entries.count)
                        return;
                    placing = true;
                    positionViewAtIndex(Math.floor(placeEntry / columns), ListView.Beginning);
                    placedLater.restart();
                }

                objectName: "libraryGrid"
                x: 16
                width: body.width - 32 + columnGap
                height: body.height
                visible: !controller.loading && root.hasEntries
                model: LibraryEntryRowsModel {
                    id: resultRows

                    entries: controller.entries
                    columns: grid.columns
                }
                reuseItems: true
                // No current row: the view would keep it made however far it scrolls away.
                currentIndex: -1
                cacheBuffer: 320
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: resultsRow
                onContentYChanged: {
                    notePlace();
                    controller.viewScrolled(contentY - originY, scrollExtent);
                }
                onColumnsChanged: placeLater.restart()
                onCellHeightChanged: placeLater.restart()
                Component.onCompleted: {
                    placeColumns = columns;
                    placeCellHeight = cellHeight;
                }

                // Once the columns and the row height have both settled, on the next turn of the event loop.
                Timer {
                    id: placeLater

                    interval: 0
                    onTriggered: grid.keepPlace()
                }
                // The moves of the view that bring the place back are over.
                Timer {
                    id: placedLater

                    interval: 0
                    onTriggered: grid.placing = false
                }
                footer: Item {
                    width: grid.width - grid.columnGap
                    height: 56

                    AppSpinner {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: controller.loadingMore
                    }
                    AppLabel {
                        objectName: "libraryNoMore"
                        anchors.centerIn: parent
                        visible: !controller.loadingMore && controller.currentPage >= controller.totalPages
                        text: S.listNoMoreEnd
                        font.pixelSize: 13
                        color: Theme.onSurfaceVariant
                    }
                }
            }

            // The loading, error and empty views scroll too, so that they can be pulled to refresh.
            Flickable {
                id: stateView

                anchors.fill: parent
                visible: !grid.visible
                contentHeight: height + 1
                boundsBehavior: Flickable.DragOverBounds

                AppSpinner {
                    objectName: "libraryLoading"
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    visible: controller.loading
                }
                EmptyDataWidget {
                    objectName: "libraryErrorView"
                    anchors.centerIn: parent
                    width: parent.width - 32
                    visible: !controller.loading && controller.errorMessage !== ""
                    iconName: "error_outline"
                    title: S.libraryErrorLoad
                    subtitle: controller.errorMessage.trim() !== "" ? controller.errorMessage : S.errorAuthGeneric
                }
                EmptyDataWidget {
                    objectName: "libraryEmptyView"
                    anchors.centerIn: parent
                    width: parent.width - 32
                    visible: !controller.loading && controller.errorMessage === "" && !root.hasEntries
                    iconName: "movie"
                    title: S.listEmptyFilteredTitle
                    subtitle: S.listEmptyFilteredSubtitle
                }
            }

            ReelmondeRefreshIndicator {
                flickable: grid.visible ? grid : stateView
                refreshing: controller.loading
                onRefresh: controller.reload()
            }
        }
    }

    // A press outside the focused search field takes the focus away and searches again (page 1).
    MouseArea {
        parent: root
        anchors.fill: parent
        z: 100
        enabled: searchBar.field.activeFocus
        onPressed: mouse => {
            mouse.accepted = false;
            const field = searchBar.field;
            const inside = field.mapFromItem(root, mouse.x, mouse.y);
            if (field.contains(inside))
                return;
            field.focus = false;
            root.forceActiveFocus();
            controller.applySearch();
        }
    }

    Component {
        id: filterSheetContent

        LibraryFilterSheetContent {
            controller: root.controller
            onContributorPickRequested: root.controller.picker.pickContributor()
        }
    }

    Component {
        id: pickSheetContent

        LibraryPeopleSheetContent {
            rows: sheet ? sheet.options.rows : []
        }
    }

    Component {
        id: resultsRow

        Item {
            required property var rowEntries
            required property int firstIndex

            width: grid.width
            height: grid.cellHeight
            // A row waiting in the reuse pool is hidden, so only the rows in use count as shown.
            ListView.onPooled: visible = false
            ListView.onReused: visible = true

            Repeater {
                model: grid.columns
                delegate: root.listLayout ? listCell : tileCell
            }
        }
    }

    // A cell of a results row: the row's card in the cell's column, hidden past the last card.
    component ResultCell: Item {
        id: cell

        /// The cell's column.
        required property int index
        // The results row the cell lies in (its Repeater's parent).
        readonly property var row: parent
        readonly property var entry: row ? row.rowEntries[index] : undefined
        /// The card's index in the whole list.
        readonly property int entryIndex: row ? row.firstIndex + index : -1

        objectName: "libraryCell_" + entryIndex
        x: (LayoutMirroring.enabled ? grid.columns - 1 - index : index) * grid.cellWidth
        width: grid.cellWidth
        height: grid.cellHeight
        visible: entry !== undefined
    }

    Component {
        id: tileCell

        ResultCell {
            id: cell

            LibraryCompactGridTile {
                objectName: "libraryTile"
                width: grid.tileWidth
                height: grid.tileHeight
                entry: cell.entry
                showAporteInfo: true
                backdropColor: Theme.surface
                onTapped: root.openEntryAt(cell.entryIndex)
            }
        }
    }

    Component {
        id: listCell

        ResultCell {
            id: cell

            LibraryListRow {
                objectName: "libraryTile"
                width: grid.tileWidth
                height: grid.tileHeight
                offeredHeight: grid.tileHeight
                entry: cell.entry
                onTapped: root.openEntryAt(cell.entryIndex)
            }
        }
    }
}
