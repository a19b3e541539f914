import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The voters sheet's content: a spinner for the first page, the error panel with Retry, or the summary
/// header (count and average, the scope menu, the distribution chart) over the voters, with a spinner row
/// while a further page loads; without voters the header (no chart) over the empty state.
Item {
    id: root

    /// The open sheet (set by the sheet); its options carry the entry and what the opener knows.
    property SheetRequest sheet
    /// The sheet's state.
    readonly property alias model: voters

    objectName: "ratingVotersSheetContent"

    LibraryEntryRatingVotersModel {
        id: voters

        ratingAverage: root.sheet ? root.sheet.options.ratingAverage : null
        ratingTotal: root.sheet ? root.sheet.options.ratingTotal : 0
        entryId: root.sheet ? root.sheet.options.entryId : 0
    }

    component SummaryHeader: ColumnLayout {
        id: header

        /// The sheet's state.
        required property LibraryEntryRatingVotersModel votersModel
        property bool chartAllowed

        spacing: 0
        visible: header.votersModel.headerShown

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppLabel {
                objectName: "ratingVotersSummary"
                Layout.fillWidth: true
                visible: header.votersModel.summaryText !== ""
                text: header.votersModel.summaryText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                lineHeight: 1.0
                color: Theme.onSurfaceVariant
            }
            Item {
                Layout.fillWidth: true
                visible: header.votersModel.summaryText === ""
            }
            ReelmondeSortMenuButton {
                objectName: "ratingVotersScope"
                Layout.maximumWidth: 220
                visible: header.votersModel.canFilterByFollowing
                compact: true
                tooltip: S.userScopeFilterLabel
                values: ["all", "following"]
                labelFor: value => value === "following" ? S.userScopeFollowing : S.userScopeAll
                currentValue: header.votersModel.userScope
                currentLabel: labelFor(header.votersModel.userScope)
                onSelected: value => {
                    if (!header.votersModel.pages.loading && !header.votersModel.pages.loadingMore)
                        header.votersModel.setUserScope(value);
                }
            }
        }

        RatingDistributionChart {
            objectName: "ratingVotersChart"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: header.chartAllowed && header.votersModel.shownTotal > 0
            buckets: header.votersModel.distribution
            barAreaHeight: 72
            tooltipBuilder: (score, count) => header.votersModel.bucketTooltip(score, count)
        }
    }

    AppSpinner {
        objectName: "ratingVotersSpinner"
        anchors.centerIn: parent
        visible: voters.pages.loading
    }

    LoadFailurePanel {
        objectName: "ratingVotersError"
        anchors.fill: parent
        visible: !voters.pages.loading && voters.pages.errorText !== ""
        message: voters.pages.errorText
        onRetry: voters.pages.reload()
    }

    ListView {
        id: list

        objectName: "ratingVotersList"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        visible: !voters.pages.loading && voters.pages.errorText === "" && count > 0
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: voters.pages
        onContentYChanged: voters.pages.scrolled(contentY - originY, Math.max(0, contentHeight - height))

        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: ListView.view ? ListView.view.width : 0
            implicitHeight: voters.headerShown ? listHeader.implicitHeight + 20 : 0

            SummaryHeader {
                id: listHeader

                votersModel: voters
                y: 12
                width: parent.width
                chartAllowed: true
            }
        }

        delegate: ReelmondeSheetUserRow {
            width: ListView.view.width
            onClicked: {
                if (userId < 1)
                    return;
                // The profile opens as a page of its own; the sheet would stay above it.
                if (root.sheet)
                    root.sheet.finish(null);
                AppNavigation.openPublicProfileById(userId);
            }
        }

        footer: Item {
            width: ListView.view ? ListView.view.width : 0
            height: voters.pages.loadingMore ? 48 : 8

            AppSpinner {
                objectName: "ratingVotersMoreSpinner"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: voters.pages.loadingMore
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        visible: !voters.pages.loading && voters.pages.errorText === "" && list.count === 0
        spacing: 0

        SummaryHeader {
            votersModel: voters
            Layout.fillWidth: true
            Layout.topMargin: 4
            chartAllowed: false
        }

        EmptyDataWidget {
            objectName: "ratingVotersEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            iconName: "star_border"
            title: voters.userScope === "following" ? S.listEmptyFilteredTitle : S.ratingVotersEmptyTitle
            subtitle: voters.userScope === "following" ? S.ratingVotersFollowingEmptySubtitle
                                                       : S.ratingVotersEmptySubtitle
        }
    }

    Component.onCompleted: voters.pages.furtherPageFailed.connect(text => UiKit.showCustomSnackBar(text, -1, root))
}
