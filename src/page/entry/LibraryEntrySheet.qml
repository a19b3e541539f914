import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The scrollable sheet of one entry: the hero banner, then (unless the detail failed) the network notice,
/// the tab card and the lower column with the contribution card, the member's files, the related and
/// similar blocks and the review thread. Pull to refresh reloads the entry. An entry without an id shows
/// "No data" and asks for nothing.
Item {
    id: root

    /// The page's state.
    required property LibraryEntryNavigatorController controller
    /// The sheet's entry card (a LibraryEntry), or null.
    required property var entry
    /// The review thread (the interface of LibraryReviewsSection); none leaves its place empty.
    property Component reviewsSection
    /// The page's stable poster URLs, shared by its sheets.
    property LibraryEntryPosterUrlStore posterUrls: null
    /// Replacements of the artistic credits pane (shown when the entry has people; otherwise "No data"),
    /// the images pane and the videos pane; none shows the sheet's own.
    property Component artisticContent
    property Component imagesPane
    property Component videosPane
    /// The episodes pane.
    property Component episodesPane: emptyTabMessage
    /// The contribution card, the member's own files, the related block and the similar block (each left out
    /// while null; the neighbour blocks while the entry has none).
    property Component aporteCard
    property Component ownFilesSection
    property Component relatedBlock: neighbours.groups.length > 0 ? relatedGroupsBlock : null
    property Component similarBlock: neighbours.similarEntries.length > 0 ? similarContentBlock : null
    /// What the sheet shows.
    readonly property alias model: sheetModel
    /// The scroll view (tests read its position).
    readonly property alias flickable: flick

    /// The member tapped the rate button of the review thread.
    signal rateRequested(int entryId, var myRating)

    function mapOf(value) {
        return value !== null && typeof value === "object" && !Array.isArray(value) ? value : ({});
    }
    function listHasMaps(value) {
        return Array.isArray(value) && value.some(item => item !== null && typeof item === "object");
    }
    function hasPeople(detail) {
        const people = mapOf(mapOf(detail).people);
        const groups = mapOf(people.groups);
        return ["directing", "cast", "writing", "music", "photography"].some(key => listHasMaps(groups[key]))
            || listHasMaps(people.all);
    }
    /// Opens the own-rating sheet of the entry (signed-in members only).
    function openMyRatingSheet() {
        myRatingSheet.showLibraryEntryMyRatingSheet(sheetModel.entryId, sheetModel.myRating);
    }
    /// Opens the sheet of the entry's voters with the average and count the banner shows.
    function openRatingVotersSheet() {
        const average = banner.model.average;
        votersSheet.showLibraryEntryRatingVotersSheet(sheetModel.entryId, isFinite(average) ? average : null,
                                                      banner.model.voteCount);
    }
    /// Opens the gallery of the entry's pictures at `url` (at its first picture when `url` is not among
    /// them); nothing when the entry has no picture. Answers the sheet's request, or null.
    function openEntryGallery(url) {
        const urls = imagesModel.galleryUrls;
        if (urls.length === 0)
            return null;
        return UiKit.showDraggableAppSheet(gallerySheetBody, S.galleryTitle, {
            style: SheetRequest.Compact,
            initialChildSize: 0.92,
            minChildSize: 0.38,
            maxChildSize: 0.96,
            urls: urls,
            startIndex: imagesModel.galleryStartIndex(url)
        });
    }
    /// Brings the top of the review thread into view; nothing when the thread placed no anchor.
    function scrollToEntryReviews() {
        reviewScrollDelay.restart();
    }

    objectName: "libraryEntrySheet"

    LibraryEntrySheetModel {
        id: sheetModel

        controller: root.controller
        entry: root.entry
    }

    // The entry's pictures: the images pane's strips and the gallery behind them and the poster.
    LibraryEntryImagesModel {
        id: imagesModel

        detail: sheetModel.detail
        posterUrl: banner.model.posterUrl
        localeName: S.localeName
    }

    Component {
        id: gallerySheetBody

        LibraryEntryGallerySheetBody {}
    }
    Component {
        id: ownArtisticPane

        LibraryEntryArtisticPane {
            detail: sheetModel.detail
        }
    }
    Component {
        id: ownImagesPane

        LibraryEntryImagesPane {
            images: imagesModel
            galleryOpener: imagesModel.galleryUrls.length > 0 ? url => root.openEntryGallery(url) : null
        }
    }
    Component {
        id: ownVideosPane

        LibraryEntryVideosPane {
            detail: sheetModel.detail
        }
    }

    LibraryEntryNeighboursModel {
        id: neighbours

        detail: sheetModel.detail
        relations: sheetModel.relations
    }

    // The info panel's year, shared by the titles and the metadata block.
    LibraryEntryMetadataRows {
        id: yearSource

        detail: sheetModel.detail
        cardYear: root.entry && root.entry.year ? root.entry.year : ""
    }

    Component {
        id: externalIds

        LibraryEntryExternalIdsRow {
            detail: sheetModel.detail
            entryId: sheetModel.entryId
        }
    }

    Component {
        id: titlesSection

        LibraryEntryTitlesSection {
            detail: sheetModel.detail
            entry: root.entry
            year: yearSource.year
        }
    }

    Component {
        id: metadata

        LibraryEntryMetadataBlock {
            detail: sheetModel.detail
            cardYear: yearSource.cardYear
        }
    }

    Component {
        id: relatedGroupsBlock

        ColumnLayout {
            objectName: "libraryEntryRelatedBlock"
            spacing: 0

            Repeater {
                model: neighbours.groups

                delegate: LibraryEntryNeighbourStrip {
                    required property var modelData

                    objectName: "relatedGroupStrip"
                    Layout.fillWidth: true
                    title: modelData.title
                    query: modelData.query
                    entries: modelData.entries
                }
            }
        }
    }

    Component {
        id: similarContentBlock

        LibraryEntryNeighbourStrip {
            objectName: "libraryEntrySimilarBlock"
            title: S.librarySimilarContentHeading
            query: neighbours.similarQuery
            entries: neighbours.similarEntries
        }
    }

    LibraryEntryMyRatingSheet {
        id: myRatingSheet

        onApplied: entryId => root.controller.ratingApplied(entryId)
    }

    LibraryEntryRatingVotersSheet {
        id: votersSheet
    }

    Component {
        id: emptyTabMessage

        Item {
            implicitHeight: emptyView.implicitHeight + 64

            EmptyDataWidget {
                id: emptyView

                anchors.centerIn: parent
                width: parent.width
                iconName: "image"
                title: S.libraryDetailNoData
            }
        }
    }

    EmptyDataWidget {
        objectName: "libraryEntryNoData"
        anchors.fill: parent
        visible: !sheetModel.validEntry
        iconName: "movie"
        title: S.libraryDetailNoData
    }

    Timer {
        id: reviewScrollDelay

        interval: 50
        onTriggered: {
            const thread = reviewsRepeater.count > 0 ? reviewsRepeater.itemAt(0) : null;
            const anchor = thread && thread.item ? thread.item.topAnchor : null;
            if (!anchor || !root.visible)
                return;
            const top = anchor.mapToItem(flick.contentItem, 0, 0).y - flick.height * 0.06;
            scrollAnimation.to = Math.max(0, Math.min(top, flick.contentHeight - flick.height));
            scrollAnimation.restart();
        }
    }

    NumberAnimation {
        id: scrollAnimation

        target: flick
        property: "contentY"
        duration: 400
        easing.type: Easing.InOutQuad
    }

    Flickable {
        id: flick

        objectName: "libraryEntrySheetFlickable"
        anchors.fill: parent
        visible: sheetModel.validEntry
        // Always scrollable, so that a pull works on a short sheet.
        contentHeight: Math.max(column.implicitHeight, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        ScrollBar.vertical: ScrollBar {
        }
        PageWheelScroll {
            flickable: flick
        }

        ColumnLayout {
            id: column

            readonly property real sectionWidth: Math.min(flick.width - 32, 1200)

            width: flick.width
            spacing: 0

            LibraryEntryHeroBanner {
                id: banner

                objectName: "libraryEntryHeroBanner"
                Layout.fillWidth: true
                cardThumbnailUrl: root.entry && root.entry.thumbnailUrl ? root.entry.thumbnailUrl : ""
                cardAverage: root.entry && typeof root.entry.ratingAverage === "number" ? root.entry.ratingAverage : NaN
                posterUrls: root.posterUrls
                detail: sheetModel.detail
                loading: sheetModel.detailLoading
                loadError: sheetModel.detailFailed ? sheetModel.detailError : ""
                libraryEntryId: sheetModel.entryId
                editRatingHandler: () => root.openMyRatingSheet()
                viewVotesHandler: () => root.openRatingVotersSheet()
                galleryHandler: imagesModel.galleryUrls.length > 0 ? url => root.openEntryGallery(url) : null
                statsRow: sheetModel.validEntry && !sheetModel.detailFailed ? statsRowComponent : null
                externalIdsRow: sheetModel.validEntry && !bannerModelEmpty ? externalIds : null
                otherTitlesSection: sheetModel.validEntry ? titlesSection : null
                metadataBlock: sheetModel.validEntry && !bannerModelEmpty ? metadata : null

                readonly property bool bannerModelEmpty: Object.keys(sheetModel.detail).length === 0
                onRetryRequested: root.controller.refreshCurrentEntryAndReviews()
            }

            Component {
                id: statsRowComponent

                LibraryEntryStatsRow {
                    controller: root.controller
                    libraryEntryId: sheetModel.entryId
                    onReviewsRequested: root.scrollToEntryReviews()
                }
            }

            LibraryEntryNetworkNotice {
                Layout.preferredWidth: column.sectionWidth
                Layout.maximumWidth: column.sectionWidth
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                visible: sheetModel.validEntry && !sheetModel.detailFailed && sheetModel.networkNotice
            }

            // A new card, on its first tab, for every entry and series flag.
            Repeater {
                model: sheetModel.validEntry && !sheetModel.detailFailed ? [sheetModel.tabsKey] : []

                delegate: LibraryEntryDetailTabs {
                    Layout.preferredWidth: column.sectionWidth
                Layout.maximumWidth: column.sectionWidth
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    tabCount: sheetModel.tabCount
                    episodesKey: sheetModel.episodesKey
                    libraryEntryId: sheetModel.entryId
                    artisticPane: !root.artisticContent ? ownArtisticPane
                                  : root.hasPeople(sheetModel.detail) ? root.artisticContent : noPeople
                    imagesPane: root.imagesPane ? root.imagesPane : ownImagesPane
                    videosPane: root.videosPane ? root.videosPane : ownVideosPane
                    episodesPane: root.episodesPane
                    onEpisodesLoadResult: errorText => root.controller.episodesLoaded(sheetModel.entryId, errorText)
                }
            }

            Component {
                id: noPeople

                Item {
                    implicitHeight: noPeopleView.implicitHeight + 64

                    EmptyDataWidget {
                        id: noPeopleView

                        objectName: "libraryEntryNoPeople"
                        anchors.centerIn: parent
                        width: parent.width
                        iconName: "people"
                        title: S.libraryDetailNoData
                    }
                }
            }

            ColumnLayout {
                objectName: "libraryEntryLowerColumn"
                Layout.preferredWidth: column.sectionWidth
                Layout.maximumWidth: column.sectionWidth
                Layout.alignment: Qt.AlignHCenter
                visible: sheetModel.validEntry && !sheetModel.detailFailed
                spacing: 0

                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    active: sheetModel.aporteCardShown && root.aporteCard !== null
                    visible: active
                    sourceComponent: root.aporteCard
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    active: root.ownFilesSection !== null
                    visible: active
                    sourceComponent: root.ownFilesSection
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    active: root.relatedBlock !== null
                    visible: active
                    sourceComponent: root.relatedBlock
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: root.relatedBlock !== null ? 6 : 16
                    active: root.similarBlock !== null
                    visible: active
                    sourceComponent: root.similarBlock
                }

                // The review thread, made anew whenever its key changes (refresh, rating, sign-in).
                Repeater {
                    id: reviewsRepeater

                    model: sheetModel.validEntry && !sheetModel.detailFailed && root.reviewsSection
                           ? [sheetModel.reviewsKey] : []

                    delegate: Loader {
                        id: thread

                        required property string modelData

                        objectName: "libraryEntryReviews"
                        Layout.fillWidth: true
                        Layout.topMargin: 24
                        sourceComponent: root.reviewsSection
                        onLoaded: {
                            item.objectName = modelData;
                            item.libraryEntryId = sheetModel.entryId;
                            item.rateEnabled = sheetModel.signedIn;
                            item.topAnchorKey = "librevtop_" + sheetModel.entryId;
                        }

                        Binding {
                            target: thread.item
                            property: "myRating"
                            value: sheetModel.myRating
                            when: thread.item !== null
                        }
                        Binding {
                            target: thread.item
                            property: "scrollToReviewId"
                            value: sheetModel.reviewScrollId
                            when: thread.item !== null
                        }
                        Connections {
                            function onLoaded(errorText) {
                                root.controller.reviewsLoaded(sheetModel.entryId, errorText);
                            }
                            function onScrollDone() {
                                root.controller.reviewScrollDone(sheetModel.entryId);
                            }
                            function onRateTapped() {
                                if (!sheetModel.signedIn)
                                    return;
                                root.openMyRatingSheet();
                                root.rateRequested(sheetModel.entryId, sheetModel.myRating);
                            }
                            function onReviewStats(total, viewerHasReview) {
                                root.controller.reviewStatsChanged(sheetModel.entryId, total, viewerHasReview);
                            }

                            target: thread.item
                            ignoreUnknownSignals: true
                        }
                    }
                }

                Item {
                    implicitHeight: 32
                }
            }
        }
    }

    ReelmondeRefreshIndicator {
        flickable: flick
        visible: sheetModel.validEntry
        refreshing: root.controller.refreshing
        onRefresh: root.controller.refreshCurrentEntryAndReviews()
    }
}
