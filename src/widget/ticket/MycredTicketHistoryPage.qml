import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The ticket ledger, fifty rows a page, for the community or one member: the member search and filter
/// button, the applied filters as chips, the cards (two a line from 720 px) and the paging bar. Embedded in
/// another page it has no app bar and shows the profile tab's failure view.
Page {
    id: root

    /// The member whose ledger is shown (a number of 1 or more), or null for none.
    property var fixedUserId: null
    /// Shown inside another page.
    property bool embedded: false
    /// The page's state (for tests).
    readonly property alias controller: history
    /// The open filter sheet, if any.
    property var filterSheet: null
    readonly property bool wide: history.isWide(root.width - 2 * root.margin)
    readonly property real margin: root.embedded ? 8 : 16
    readonly property bool rightToLeft: root.LayoutMirroring.enabled

    /// Opens the filter sheet over pending copies of the filters; a drag or tap outside applies nothing.
    function openFilters() {
        root.forceActiveFocus();
        const request = UiKit.showDraggableAppSheet(filterSheetContent, S.filtersTitle,
                                                    { style: SheetRequest.Compact, intrinsicHeight: true, closeValue: "cancel" });
        root.filterSheet = request;
        request.finished.connect(() => {
            if (root.filterSheet === request)
                root.filterSheet = null;
        });
    }

    function openPickSheet(members) {
        const request = UiKit.showDraggableAppSheet(pickSheetContent, S.membersLabel,
                                                    { style: SheetRequest.Compact, intrinsicHeight: true, members: members });
        request.finished.connect(index => {
            if (typeof index === "number" && index >= 0 && index < members.length)
                history.chooseMember(members[index].id, members[index].username);
        });
    }

    objectName: "ticketHistoryPage"
    Component.onDestruction: {
        const request = root.filterSheet;
        root.filterSheet = null;
        if (request)
            request.finish("cancel");
    }
    background: Rectangle {
        color: root.embedded ? "transparent" : Theme.surface
    }

    header: AppTitleBar {
        visible: !root.embedded
        height: root.embedded ? 0 : implicitHeight
        title: S.ticketHistoryTitle
    }

    MycredTicketHistoryController {
        id: history

        objectName: "ticketHistoryController"
        fixedUserId: typeof root.fixedUserId === "number" ? root.fixedUserId : 0
        embedded: root.embedded
        onPickMemberRequested: members => root.openPickSheet(members)
    }

    AppSpinner {
        objectName: "ticketHistorySpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: !history.hasLoaded
    }

    // The failure of a full page: the rank lock, or the error with Retry.
    Flickable {
        id: failure

        objectName: "ticketHistoryFailure"
        anchors.fill: parent
        visible: history.hasLoaded && history.hasError && !root.embedded
        contentWidth: width
        contentHeight: Math.max(height + 1, failureColumn.implicitHeight + 32)
        boundsBehavior: Flickable.DragOverBounds

        ColumnLayout {
            id: failureColumn

            width: Math.min(failure.width - 32, 520)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (failure.height - implicitHeight) / 2)
            spacing: 16

            EmptyDataWidget {
                objectName: history.rankBlocked ? "ticketHistoryAccessBlocked" : "ticketHistoryError"
                Layout.fillWidth: true
                iconName: history.rankBlocked ? "lock" : "error_outline"
                title: history.rankBlocked ? S.accessBlockedTitle : S.ticketHistoryErrorLoad
                subtitle: history.errorMessage.trim() !== "" ? history.errorMessage : S.errorApiGeneric
            }
            AppButton {
                objectName: "ticketHistoryRetry"
                Layout.alignment: Qt.AlignHCenter
                visible: !history.rankBlocked
                enabled: !history.loading
                variant: "raised"
                iconName: "refresh"
                text: S.retryPublicProfile
                onClicked: history.firstPage()
            }
        }
    }
    ReelmondeTopLinearProgress {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: failure.visible && history.loading
    }
    ReelmondeRefreshIndicator {
        flickable: failure
        visible: failure.visible
        refreshing: history.loading
        onRefresh: history.firstPage()
    }

    ProfileTabPadding {
        anchors.fill: parent
        visible: history.hasLoaded && history.hasError && root.embedded

        ProfileTabErrorEmptyState {
            objectName: "ticketHistoryTabFailure"
            anchors.fill: parent
            code: history.errorCode
            message: history.errorMessage
        }
    }

    Item {
        id: main

        anchors.fill: parent
        visible: history.hasLoaded && !history.hasError

        Flickable {
            id: list

            objectName: "ticketHistoryList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: divider.top
            clip: true
            contentWidth: width
            contentHeight: Math.max(height + 1, content.implicitHeight + 2 * root.margin)
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content

                x: root.margin
                y: root.margin
                width: list.width - 2 * root.margin
                spacing: 12

                // Search and filters, or the section title of a fixed member's ledger.
                RowLayout {
                    Layout.fillWidth: true
                    visible: !history.hideUserSearch
                    spacing: 8

                    AppTextField {
                        id: search

                        objectName: "ticketHistorySearch"
                        Layout.fillWidth: true
                        // The icon stands at the start and the cross at the end, both sides mirrored right to left.
                        leftPadding: root.rightToLeft ? (clear.visible ? 44 : 12) : 44
                        rightPadding: root.rightToLeft ? 44 : (clear.visible ? 44 : 12)
                        maximumLength: 40
                        placeholderText: S.membersSearchHint
                        text: history.searchText
                        inputMethodHints: Qt.ImhNoPredictiveText
                        onTextEdited: history.searchText = text
                        onAccepted: history.applyUserSearch()
                        onActiveFocusChanged: {
                            if (!activeFocus && root.visible)
                                history.applyUserSearch();
                        }

                        AppIcon {
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: "person_search"
                            size: 22
                            color: Theme.onSurfaceVariant
                        }
                        AppButton {
                            id: clear

                            objectName: "ticketHistorySearchClear"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            visible: history.searchClearShown
                            variant: "text"
                            iconName: "close"
                            iconSize: 18
                            foregroundOverride: Theme.onSurfaceVariant
                            onClicked: history.clearUserSearch()
                        }
                    }
                    AppButton {
                        objectName: "ticketHistoryFilters"
                        Layout.preferredHeight: 48
                        variant: "text"
                        iconName: "filter"
                        foregroundOverride: Theme.onSurface
                        ToolTip.visible: hovered
                        ToolTip.text: S.filtersTitle
                        onClicked: root.openFilters()
                    }
                }

                UserProfileSectionHeader {
                    Layout.fillWidth: true
                    visible: history.hideUserSearch
                    title: S.ticketHistoryTitle
                    compact: true
                    trailing: Component {
                        AppButton {
                            objectName: "ticketHistoryFilters"
                            variant: "text"
                            iconName: "filter"
                            foregroundOverride: Theme.onSurface
                            ToolTip.visible: hovered
                            ToolTip.text: S.filtersTitle
                            onClicked: root.openFilters()
                        }
                    }
                }

                // The applied filters; a chip's body opens the sheet, its cross removes that filter.
                Flow {
                    id: chips

                    readonly property var items: [
                        { key: "ref", label: history.refChipLabel },
                        { key: "dates", label: history.datesChipLabel },
                        { key: "scope", label: history.scopeChipLabel }
                    ].filter(chip => chip.label !== "")

                    Layout.fillWidth: true
                    visible: items.length > 0
                    spacing: 8

                    Repeater {
                        model: chips.items

                        delegate: Rectangle {
                            id: chip

                            required property var modelData

                            objectName: "ticketHistoryChip_" + modelData.key
                            width: Math.min(chipRow.implicitWidth + 16, chips.width)
                            height: 32
                            radius: 16
                            color: chipArea.containsMouse ? Theme.hoverColor : Theme.secondaryContainer
                            border.width: 1
                            border.color: Theme.cardBorderColor

                            MouseArea {
                                id: chipArea

                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.openFilters()
                            }
                            RowLayout {
                                id: chipRow

                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 4
                                spacing: 6

                                AppLabel {
                                    Layout.fillWidth: true
                                    Layout.maximumWidth: chips.width - 48
                                    // Right to left, each day keeps its own left-to-right order.
                                    text: chip.modelData.key === "dates" && root.LayoutMirroring.enabled
                                          ? S.ticketHistoryDateFrom + ": \u2066" + history.dateFrom + "\u2069 \u2014 " + S.ticketHistoryDateTo + ": \u2066" + history.dateTo + "\u2069"
                                          : chip.modelData.label
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: 13
                                    color: Theme.onSecondaryContainer
                                }
                                AppButton {
                                    objectName: "ticketHistoryChipDelete"
                                    Layout.preferredWidth: 24
                                    Layout.preferredHeight: 24
                                    leftPadding: 2
                                    rightPadding: 2
                                    topPadding: 2
                                    bottomPadding: 2
                                    variant: "text"
                                    iconName: "close"
                                    iconSize: 16
                                    foregroundOverride: Theme.onSecondaryContainer
                                    onClicked: {
                                        if (chip.modelData.key === "ref")
                                            history.removeRefGroupChip();
                                        else if (chip.modelData.key === "dates")
                                            history.removeDatesChip();
                                        else
                                            history.removeScopeChip();
                                    }
                                }
                            }
                        }
                    }
                }

                AppSpinner {
                    objectName: "ticketHistoryPageSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 48
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    visible: history.loading
                }

                EmptyDataWidget {
                    objectName: "ticketHistoryEmpty"
                    Layout.fillWidth: true
                    Layout.topMargin: 32
                    visible: !history.loading && cards.count === 0
                    iconName: "ticket"
                    title: S.listEmptyFilteredTitle
                    subtitle: S.listEmptyFilteredSubtitle
                }

                // The cards in the answer's order: one a line, or two side by side aligned at their tops.
                Flow {
                    id: cardFlow

                    readonly property real cardWidth: root.wide ? (width - spacing) / 2 : width

                    objectName: "ticketHistoryCards"
                    Layout.fillWidth: true
                    visible: !history.loading && cards.count > 0
                    spacing: 12

                    Repeater {
                        id: cards

                        model: history.entries

                        delegate: TicketHistoryEntryCard {
                            objectName: "ticketHistoryCard"
                            width: cardFlow.cardWidth
                            onEntryTapped: row => history.openEntry(row)
                            onMemberTapped: userId => history.openMember(userId)
                        }
                    }
                }

                AppLabel {
                    objectName: "ticketHistoryNoMore"
                    Layout.alignment: Qt.AlignHCenter
                    visible: cardFlow.visible && history.currentPage >= history.totalPages
                    text: S.listNoMoreEnd
                    font.pixelSize: 12
                    color: Theme.hintColor
                }
            }
        }

        ReelmondeRefreshIndicator {
            flickable: list
            visible: !root.embedded
            enabled: !root.embedded
            refreshing: history.loading
            onRefresh: history.refresh()
        }

        Rectangle {
            id: divider

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: paging.top
            height: 1
            color: Theme.cardBorderColor
        }

        // The paging bar: first, previous, "Page n of m" over the record count, next, last.
        RowLayout {
            id: paging

            objectName: "ticketHistoryPaging"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            height: 56
            spacing: 4

            AppButton {
                objectName: "ticketHistoryFirstPage"
                variant: "text"
                iconName: "first_page"
                enabled: history.canGoBack
                ToolTip.visible: hovered
                ToolTip.text: S.ticketHistoryFirstPage
                onClicked: history.firstPage()
            }
            AppButton {
                objectName: "ticketHistoryPreviousPage"
                variant: "text"
                iconName: "chevron_left"
                enabled: history.canGoBack
                ToolTip.visible: hovered
                ToolTip.text: S.ticketHistoryPrevPage
                onClicked: history.previousPage()
            }
            AppLabel {
                objectName: "ticketHistoryPageText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: history.pageOfText + "\n" + history.recordCountText
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
            }
            AppButton {
                objectName: "ticketHistoryNextPage"
                variant: "text"
                iconName: "chevron_right"
                enabled: history.canGoForward
                ToolTip.visible: hovered
                ToolTip.text: S.ticketHistoryNextPage
                onClicked: history.nextPage()
            }
            AppButton {
                objectName: "ticketHistoryLastPage"
                variant: "text"
                iconName: "last_page"
                enabled: history.canGoForward
                ToolTip.visible: hovered
                ToolTip.text: S.ticketHistoryLastPage
                onClicked: history.lastPage()
            }
        }
    }

    Component {
        id: filterSheetContent

        TicketHistoryFilterSheetContent {
            controller: history
        }
    }

    Component {
        id: pickSheetContent

        ColumnLayout {
            id: pick

            property var sheet

            spacing: 0

            Repeater {
                model: pick.sheet ? pick.sheet.options.members : []

                ReelmondeSheetUserRow {
                    id: memberRow

                    required property var modelData
                    required property int index

                    objectName: "ticketHistoryPickRow"
                    Layout.fillWidth: true
                    userId: modelData.id
                    title: modelData.username
                    avatarUrl: modelData.avatarUrl
                    subtitle: modelData.subtitle
                    trailingText: ""
                    trailingBold: false
                    onClicked: {
                        if (pick.sheet)
                            pick.sheet.finish(memberRow.index);
                    }
                }
            }
        }
    }
}
