import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// One catalogue entry in full, with steps to the previous and next entry of the list or browse result it
/// was opened from: chevrons and arrow keys, and swipes in narrow windows. The app bar carries the title,
/// the position, the result page and the share button.
Page {
    id: root

    /// The entry the page opens on (a LibraryEntry or a map of its JSON), or null.
    property var entry: null
    /// The entry id when no entry is at hand.
    property int entryId: 0
    /// Result block: its page number, the index in it, its entries, its size and the browse query.
    property int libraryPage: 1
    property int indexInPage: 0
    property var pageEntries: []
    property int pageSize: 64
    property var query: ({})
    /// The list to page through and the opening entry's index in it, or null.
    property var siblingEntries: null
    property var siblingIndex: null
    /// A review of the opening entry to bring into view, or null.
    property var scrollToReviewId: null
    /// The review thread placed in every sheet (the interface of LibraryReviewsSection).
    property Component reviewsSection: reviewThread
    /// Replacements of the sheets' tab panes; none shows their own.
    property Component artisticContent
    property Component imagesPane
    property Component videosPane
    property Component episodesPane
    /// The page's state.
    readonly property alias controller: controller
    readonly property EntryPager pager: controller.pager
    /// Below 650 px: swipes replace the chevrons; below 430 px the chips go.
    readonly property bool narrow: width < 650
    readonly property bool veryNarrow: width < 430
    readonly property bool swipeMode: narrow && (pager.mode === "list" ? pager.count >= 2
                                                 : pager.mode === "block" && pager.slotCount > 1)
    readonly property bool chevronsShown: !narrow || !swipeMode
    // A text field with the focus keeps its arrow keys.
    readonly property bool typing: Window.activeFocusItem instanceof TextInput
                                   || Window.activeFocusItem instanceof TextEdit

    /// The member tapped the rate button of an entry's review thread.
    signal rateRequested(int entryId, var myRating)

    objectName: "libraryEntryNavigatorPage"
    background: Rectangle {
        color: Theme.surface
    }

    LibraryEntryNavigatorController {
        id: controller

        entry: root.entry
        entryId: root.entryId
        libraryPage: root.libraryPage
        indexInPage: root.indexInPage
        pageEntries: root.pageEntries
        query: root.query
        siblingEntries: root.siblingEntries
        siblingIndex: root.siblingIndex
        scrollToReviewId: root.scrollToReviewId
        window: root.Window.window
    }

    // The arrow keys go the way the chevrons point: in a mirrored window the previous entry stands to the right.
    Shortcut {
        sequence: "Left"
        enabled: root.visible && !root.typing
        onActivated: root.LayoutMirroring.enabled ? root.pager.goNext() : root.pager.goPrev()
    }
    Shortcut {
        sequence: "Right"
        enabled: root.visible && !root.typing
        onActivated: root.LayoutMirroring.enabled ? root.pager.goPrev() : root.pager.goNext()
    }

    // One stable poster per entry for every sheet of the page, so a re-created sheet keeps its first picture.
    LibraryEntryPosterUrlStore {
        id: posterUrlStore
    }

    component EntrySheet: LibraryEntrySheet {
        id: entrySheet

        controller: root.controller
        posterUrls: posterUrlStore
        reviewsSection: root.reviewsSection
        artisticContent: root.artisticContent
        imagesPane: root.imagesPane
        videosPane: root.videosPane
        episodesPane: root.episodesPane ? root.episodesPane : episodesSection
        aporteCard: Component {
            LibraryEntryAporteCard {
                sheetModel: entrySheet.model
            }
        }
        ownFilesSection: entrySheet.model.ownFilesShown ? ownFilesCard : null
        onRateRequested: (entryId, myRating) => root.rateRequested(entryId, myRating)

        Component {
            id: ownFilesCard

            LibraryEntryOwnFilesSection {
                controller: entrySheet.controller
                entry: entrySheet.entry
            }
        }
    }

    Component {
        id: reviewThread

        LibraryReviewsSection {
        }
    }

    Component {
        id: episodesSection

        LibraryEntryEpisodesSection {}
    }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle {
            color: Theme.surface

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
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
                objectName: "libraryEntryTitle"
                Layout.fillWidth: true
                Layout.leftMargin: AppRouter.canGoBack ? 4 : 12
                text: controller.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            LibraryEntryCountChip {
                objectName: "libraryEntryCounter"
                visible: controller.counterText !== "" && !root.veryNarrow
                text: controller.counterText
            }
            LibraryEntryCountChip {
                objectName: "libraryEntryPageChip"
                visible: controller.pageChipText !== "" && !root.veryNarrow
                text: controller.pageChipText
            }
            AppButton {
                objectName: "libraryEntryPrev"
                visible: root.chevronsShown
                enabled: root.pager.canPrev && !root.pager.loadingPage
                variant: "text"
                iconName: "chevron_left"
                iconSize: 24
                foregroundOverride: Theme.onSurface
                onClicked: root.pager.goPrev()
            }
            AppButton {
                objectName: "libraryEntryNext"
                visible: root.chevronsShown
                enabled: root.pager.canNext && !root.pager.loadingPage
                variant: "text"
                iconName: "chevron_right"
                iconSize: 24
                foregroundOverride: Theme.onSurface
                onClicked: root.pager.goNext()
            }
            AppButton {
                objectName: "libraryEntryShare"
                visible: controller.currentEntryId > 0 && root.pager.currentEntry !== null
                         && root.pager.currentEntry.id > 0
                variant: "text"
                iconName: "share"
                foregroundOverride: Theme.onSurface
                ToolTip.visible: hovered
                ToolTip.text: S.shareTooltip
                onClicked: controller.share()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ReelmondeTopLinearProgress {
            objectName: "libraryEntryProgress"
            Layout.fillWidth: true
            Layout.preferredHeight: 2
            visible: controller.currentDetailLoading
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyDataWidget {
                objectName: "libraryEntryContentState"
                anchors.fill: parent
                visible: controller.contentState !== "entry"
                iconName: controller.contentState === "loading" ? "hourglass"
                          : controller.contentState === "error" ? "error_outline" : "movie"
                title: controller.contentState === "loading" ? S.loading
                       : controller.contentState === "error" ? controller.contentError : S.libraryDetailNoData
            }

            // One sheet, when nothing swipes.
            Loader {
                anchors.fill: parent
                active: controller.contentState === "entry" && !root.swipeMode

                sourceComponent: EntrySheet {
                    entry: root.pager.currentEntry
                }
            }

            // The swipe view of list mode (every list entry) or of the carousel (1–3 slots); only the page
            // that shows the current entry holds a sheet.
            ListView {
                id: swipe

                readonly property bool listMode: root.pager.mode === "list"
                readonly property int target: listMode ? root.pager.indexInPage : root.pager.slot

                function sync() {
                    if (visible && currentIndex !== target)
                        positionViewAtIndex(target, ListView.Beginning);
                    currentIndex = target;
                }

                objectName: "libraryEntrySwipe"
                anchors.fill: parent
                visible: controller.contentState === "entry" && root.swipeMode
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds
                interactive: listMode || root.pager.slotCount > 1
                clip: true
                model: visible ? (listMode ? root.pager.count : root.pager.slotCount) : 0
                onTargetChanged: syncLater.restart()
                onVisibleChanged: syncLater.restart()
                onCountChanged: syncLater.restart()
                onMovementEnded: {
                    const settled = indexAt(contentX + width / 2, 0);
                    if (listMode)
                        root.pager.settleListPage(settled);
                    else
                        root.pager.carouselPageChanged(settled);
                    syncLater.restart();
                }

                // After the layout of the change that moved the current entry.
                Timer {
                    id: syncLater

                    interval: 0
                    onTriggered: swipe.sync()
                }

                delegate: Item {
                    required property int index

                    width: swipe.width
                    height: swipe.height

                    Loader {
                        anchors.fill: parent
                        active: index === swipe.target

                        sourceComponent: EntrySheet {
                            entry: swipe.listMode ? root.pager.entryAt(index) : root.pager.currentEntry
                        }
                    }
                }
            }
        }
    }
}
