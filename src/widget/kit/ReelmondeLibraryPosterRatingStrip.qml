import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The rating strip under an entry's poster: the average in stars and figures, the member's own
/// rating (editable) and the vote count (a button when votes can be viewed).
ColumnLayout {
    id: root

    /// The member's own rating; NaN when none.
    property real myRating: NaN
    /// The community average; NaN when none.
    property real average: NaN
    /// Number of votes; negative when unknown.
    property int voteCount: -1
    /// Shows the edit button.
    property bool canEdit: false
    /// Makes the vote count a button.
    property bool canViewVotes: false
    /// Texts: the edit tooltip, the view-votes tooltip, "Votes", "No votes", "Rate".
    property string editTooltip: S.libraryEntryPosterRatingTooltipEdit
    property string viewVotesTooltip: S.libraryEntryPosterRatingTooltipViewVotes
    property string votesLabel: S.libraryFilterVotesLabel
    property string noVotesLabel: S.libraryFilterNoVotesLabel
    property string rateLabel: S.libraryEntryMyRatingCta
    /// Colour of the own rating and the vote button: primary-fixed (white) is unreadable on a light
    /// page, so the light theme uses primary. Strips on a dark ground of their own set it.
    property color accentColor: Theme.dark ? Theme.primaryFixed : Theme.primary
    /// Colours of the average and of the vote count's text.
    property color textColor: Theme.onSurface
    property color secondaryTextColor: Theme.onSurfaceVariant
    /// The star bar's surface and the outline of empty stars.
    property color barSurfaceColor: Theme.surface
    property color emptyStarColor: Theme.withAlpha(Theme.onSurface, 0.5)
    /// At least one vote.
    readonly property bool hasVotes: voteCount >= 1
    /// The average drawn.
    readonly property real shownAverage: hasVotes && isFinite(average) ? Math.max(0, Math.min(10, average)) : 0

    /// The edit button was pressed.
    signal editRequested
    /// The vote count was pressed.
    signal viewVotesRequested

    spacing: 5

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        Layout.topMargin: 8
        spacing: 6

        ReelmondeRatingBar10 {
            Layout.fillWidth: true
            value: root.shownAverage
            slotStarScale: 0.94
            starSizeMinClamp: 8
            starSizeMaxClamp: 38
            surfaceColor: root.barSurfaceColor
            emptyStarColor: root.emptyStarColor
        }

        AppLabel {
            objectName: "averageText"
            text: root.hasVotes ? root.shownAverage.toFixed(1) : "—"
            font.pixelSize: 22
            font.weight: Font.Bold
            lineHeight: 1.0
            color: root.textColor
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        Layout.bottomMargin: 8

        AppButton {
            objectName: "editRatingButton"
            visible: root.canEdit
            variant: "text"
            iconName: "edit"
            iconSize: 22
            leftPadding: 6
            rightPadding: 6
            topPadding: 4
            bottomPadding: 4
            foregroundOverride: root.accentColor
            text: isFinite(root.myRating) ? root.myRating.toFixed(1) : root.rateLabel
            font.pixelSize: 18
            font.weight: Font.Bold
            ToolTip.visible: hovered
            ToolTip.text: root.editTooltip
            onClicked: root.editRequested()
        }

        Item {
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "viewVotesButton"
            visible: root.hasVotes && root.canViewVotes
            variant: "text"
            leftPadding: 6
            rightPadding: 6
            topPadding: 4
            bottomPadding: 4
            foregroundOverride: root.accentColor
            text: root.voteCount + " " + root.votesLabel
            font.pixelSize: 18
            font.weight: Font.Bold
            font.underline: true
            ToolTip.visible: hovered
            ToolTip.text: root.viewVotesTooltip
            onClicked: root.viewVotesRequested()
        }

        AppLabel {
            objectName: "votesText"
            visible: !(root.hasVotes && root.canViewVotes)
            text: root.hasVotes ? root.voteCount + " " + root.votesLabel : root.noVotesLabel
            font.pixelSize: 13
            lineHeight: 1.2
            color: root.secondaryTextColor
        }
    }
}
