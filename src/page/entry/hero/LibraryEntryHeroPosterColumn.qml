import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The hero banner's poster column: the rating panel (the rating strip, and on narrow pages the stats row
/// under a divider) above the poster, which carries the age badge and opens the gallery when one can open.
ColumnLayout {
    id: root

    /// The poster URL.
    property string posterUrl
    /// The rating strip's values (see ReelmondeLibraryPosterRatingStrip).
    property real myRating: NaN
    property real average: NaN
    property int voteCount: -1
    property bool canEdit: false
    property bool canViewVotes: false
    /// The age badge; no badge when the text is empty.
    property string ageBadgeText
    property color ageBadgeColor
    property string ageTooltip
    /// The stats row under the rating strip (narrow pages); none when null.
    property Component statsRow: null
    /// Taps on the poster open the gallery.
    property bool galleryEnabled: false

    /// The strip's edit button and vote count were pressed.
    signal editRequested
    signal viewVotesRequested
    /// The poster was tapped, with its trimmed URL.
    signal posterTapped(string url)

    spacing: 12

    LibraryEntryHeroDarkBox {
        objectName: "heroRatingPanel"
        Layout.fillWidth: true
        padding: 8
        spacing: 8

        ReelmondeLibraryPosterRatingStrip {
            objectName: "heroRatingStrip"
            Layout.fillWidth: true
            myRating: root.myRating
            average: root.average
            voteCount: root.voteCount
            canEdit: root.canEdit
            canViewVotes: root.canViewVotes
            accentColor: Theme.heroBannerText
            textColor: Theme.heroBannerText
            secondaryTextColor: Theme.heroBannerSecondaryText
            barSurfaceColor: Theme.withAlpha(Theme.heroBannerText, 0.08)
            emptyStarColor: Theme.withAlpha(Theme.heroBannerText, 0.55)
            onEditRequested: root.editRequested()
            onViewVotesRequested: root.viewVotesRequested()
        }

        Rectangle {
            objectName: "heroStatsDivider"
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            visible: root.statsRow !== null
            color: Theme.withAlpha(Theme.outline, 0.35)
        }

        Loader {
            objectName: "heroNarrowStatsRow"
            Layout.fillWidth: true
            active: root.statsRow !== null
            visible: active
            sourceComponent: root.statsRow
        }
    }

    ReelmondePosterImage {
        id: poster

        objectName: "heroPoster"
        Layout.fillWidth: true
        Layout.preferredHeight: width * 1.5
        source: root.posterUrl
        fillMode: Image.PreserveAspectCrop
        radius: Theme.panelRadius
        roundPicture: true
        // The border outlines only the empty box; a picture has rounded corners of its own.
        border.width: showsError ? 1 : 0
        memCacheWidth: Math.min(1000, Math.round(width * DisplayDensity.devicePixelRatio))
        memCacheHeight: Math.min(1500, Math.round(height * DisplayDensity.devicePixelRatio))

        LibraryEntryAgeBadge {
            objectName: "heroAgeBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            visible: root.ageBadgeText !== ""
            text: root.ageBadgeText
            badgeColor: root.ageBadgeColor
            tooltip: root.ageTooltip
            posterCornerRadius: poster.radius
        }

        // The whole poster takes the tap, its transparent parts included.
        MouseArea {
            objectName: "heroPosterTapArea"
            anchors.fill: parent
            enabled: root.galleryEnabled && root.posterUrl.trim() !== ""
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: root.posterTapped(root.posterUrl.trim())
        }
    }
}
