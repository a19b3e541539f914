import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

// A window holding one hero banner, as an entry sheet places it, with probes for its slots and handlers.
ApplicationWindow {
    id: window

    property bool dark: false
    property var detail: ({})
    property bool loading: false
    property string loadError
    property int entryId: 101
    property string cardThumbnailUrl
    property bool withHandlers: false
    property bool withStatsRow: false
    property int retries: 0
    property int edits: 0
    property int voterViews: 0
    property var galleryUrls: []

    visible: true
    width: 1200
    height: 900
    color: Theme.surface
    onDarkChanged: Theme.dark = dark
    Component.onCompleted: Theme.dark = dark

    LibraryEntryPosterUrlStore {
        id: posterUrls
    }

    Component {
        id: statsRowProbe

        Rectangle {
            objectName: "statsRowProbe"
            implicitHeight: 36
            color: "transparent"
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: banner.height

        LibraryEntryHeroBanner {
            id: banner

            objectName: "banner"
            width: parent.width
            height: implicitHeight
            detail: window.detail
            loading: window.loading
            loadError: window.loadError
            libraryEntryId: window.entryId
            cardThumbnailUrl: window.cardThumbnailUrl
            posterUrls: posterUrls
            statsRow: window.withStatsRow ? statsRowProbe : null
            editRatingHandler: window.withHandlers ? function () { window.edits++ } : null
            viewVotesHandler: window.withHandlers ? function () { window.voterViews++ } : null
            galleryHandler: window.withHandlers ? function (url) { window.galleryUrls = window.galleryUrls.concat([url]) } : null
            onRetryRequested: window.retries++
        }
    }
}
