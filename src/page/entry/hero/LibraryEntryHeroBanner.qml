import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Entry

/// The top band of an entry sheet: over the darkened backdrop, the poster column (rating panel, poster with
/// the age badge) and the info panel (ids, other titles, metadata, synopsis and tagline, or the detail's
/// load-error view). Side by side on wide pages, one above the other on narrow ones; the content is at most
/// 1200 px wide and centred. Everything shown is read from the detail through LibraryEntryHeroBannerModel,
/// so a detail of any shape draws.
Item {
    id: root

    /// The entry's detail map as the site answered it; may be empty or hold values of the wrong kind.
    required property var detail
    /// The detail is being loaded.
    property bool loading: false
    /// The detail's load error; empty when there is none. Shown only while no detail is there.
    property string loadError
    /// The entry shown.
    property int libraryEntryId: 0
    /// The entry card's thumbnail, which wins over the detail's for the poster.
    property string cardThumbnailUrl
    /// The card's average, shown while the detail has none; NaN when unknown.
    property real cardAverage: NaN
    /// The page's poster URLs, so the poster stays the one first shown for the entry; the banner's own when
    /// null.
    property LibraryEntryPosterUrlStore posterUrls: null
    /// Wide layout (the page is at least 900 px wide).
    property bool wide: width >= 900

    // Slots of the sections other parts of the page provide; each is left out while null.
    /// The stats row: at the top of the info panel on wide pages, under the rating strip on narrow ones.
    property Component statsRow: null
    /// The external ids row, the other titles and the metadata block, at the top of the info box.
    property Component externalIdsRow: null
    property Component otherTitlesSection: null
    property Component metadataBlock: null
    /// Handlers of the rating strip and the poster: `editRatingHandler()` opens the own-rating sheet (offered
    /// only to a signed-in member), `viewVotesHandler()` the voters (offered from one vote on) and
    /// `galleryHandler(url)` the gallery at that picture. Each is offered only when set to a function.
    property var editRatingHandler: null
    property var viewVotesHandler: null
    property var galleryHandler: null

    /// What the banner reads from the detail.
    readonly property LibraryEntryHeroBannerModel model: bannerModel
    /// No detail is there, none is on its way and the load failed: the error view shows.
    readonly property bool detailFailed: !loading && loadError.trim() !== "" && bannerModel.detailEmpty
    readonly property real padding: wide ? 24 : 12
    readonly property real gap: wide ? 20 : 12
    /// The width of the centred content.
    readonly property real contentWidth: Math.max(0, Math.min(width - 2 * padding, 1200))
    /// The poster column's width: a third of the row on wide pages (flex 2 to 4), the whole width on
    /// narrow ones up to 420 px; whole pixels.
    readonly property real posterColumnWidth: Math.floor(bannerModel.posterColumnWidth(
                                                             wide ? (contentWidth - gap) * 2 / 6 : contentWidth, wide))

    /// Retry was pressed on the load-error view.
    signal retryRequested

    /// Calls a handler slot when it holds a function.
    function runHandler(handler, argument) {
        if (typeof handler === "function")
            handler(argument)
    }

    implicitHeight: layout.implicitHeight + 2 * padding

    LibraryEntryHeroBannerModel {
        id: bannerModel

        detail: root.detail
        libraryEntryId: root.libraryEntryId
        cardThumbnailUrl: root.cardThumbnailUrl
        cardAverage: root.cardAverage
        unclassifiedText: S.libraryEntryAgeBadgeUnclassified
        posterUrls: root.posterUrls
    }

    // Behind the content; the band itself does not clip what it holds.
    LibraryEntryHeroBackdrop {
        objectName: "heroBackdrop"
        anchors.fill: parent
        backdropUrl: bannerModel.backdropUrl
        posterUrl: bannerModel.posterUrl
    }

    GridLayout {
        id: layout

        x: (root.width - width) / 2
        y: root.padding
        width: root.contentWidth
        columns: root.wide ? 2 : 1
        columnSpacing: root.gap
        rowSpacing: root.gap

        LibraryEntryHeroPosterColumn {
            id: posterColumn

            objectName: "heroPosterColumn"
            Layout.minimumWidth: root.posterColumnWidth
            Layout.preferredWidth: root.posterColumnWidth
            Layout.maximumWidth: root.posterColumnWidth
            Layout.alignment: Qt.AlignTop | Qt.AlignHCenter
            posterUrl: bannerModel.posterUrl
            myRating: bannerModel.myRating
            average: bannerModel.average
            voteCount: bannerModel.voteCount
            canEdit: bannerModel.signedIn && typeof root.editRatingHandler === "function"
            canViewVotes: bannerModel.voteCount >= 1 && typeof root.viewVotesHandler === "function"
            ageBadgeText: bannerModel.ageBadgeText
            ageBadgeColor: bannerModel.ageBadgeColor
            ageTooltip: bannerModel.ageTooltip(bannerModel.ageSource, S.libraryFilterAgeRatingLabel,
                                               S.libraryEntryAgeRecommendedTooltipAllAudiences,
                                               S.libraryEntryAgeRecommendedTooltipUnclassified,
                                               S.libraryEntryAgeBadgeUnclassified)
            statsRow: root.wide ? null : root.statsRow
            galleryEnabled: typeof root.galleryHandler === "function"
            onEditRequested: root.runHandler(root.editRatingHandler)
            onViewVotesRequested: root.runHandler(root.viewVotesHandler)
            onPosterTapped: url => root.runHandler(root.galleryHandler, url)
        }

        LibraryEntryHeroInfoPanel {
            objectName: "heroInfoPanel"
            // Its texts' one-line widths must not take room from the poster: it gets what the poster leaves.
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: root.wide ? root.contentWidth - root.posterColumnWidth - root.gap : root.contentWidth
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            statsRow: root.wide ? root.statsRow : null
            externalIdsRow: root.externalIdsRow
            otherTitlesSection: root.otherTitlesSection
            metadataBlock: root.metadataBlock
            detailFailed: root.detailFailed
            loadError: root.loadError
            loadingWithoutDetail: root.loading && bannerModel.detailEmpty
            synopsis: bannerModel.synopsis
            tagline: bannerModel.tagline
            onRetryRequested: root.retryRequested()
        }
    }
}
