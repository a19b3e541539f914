import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// The body of an author's card header: the name (with an "Admin" chip), then the author's rating, or, on
/// the viewer's own group without one, "You have not rated this yet" and a "Rate" button.
Column {
    id: root

    /// The author's name.
    property string name
    /// The author is an administrator.
    property bool isAdmin: false
    /// The author's rating of the entry; none, not a number or not above 0 shows no rating.
    property var rating: null
    /// Offer the "Rate" button when there is no rating.
    property bool showRateButton: false
    readonly property var shownRating: LibraryReviewCardHeaders.shownRating(root.rating)

    /// "Rate" was pressed.
    signal rateTapped

    spacing: 2

    Flow {
        width: root.width
        spacing: 8

        AppLabel {
            objectName: "headerName"
            width: Math.min(implicitWidth, root.width)
            text: root.name
            font.pixelSize: 14
            font.weight: Font.Bold
            color: Theme.tertiary
            elide: Text.ElideRight
        }

        Rectangle {
            objectName: "adminChip"
            visible: root.isAdmin
            implicitWidth: adminLabel.implicitWidth + 16
            implicitHeight: adminLabel.implicitHeight + 4
            radius: 6
            color: Theme.surfaceContainerHighest
            border.width: 1
            border.color: Theme.outlineVariant

            AppLabel {
                id: adminLabel

                anchors.centerIn: parent
                // The site's own word for the role, the same in every language.
                text: "Admin"
                font.pixelSize: 11
                font.weight: Font.Bold
            }
        }
    }

    LibraryReviewHeaderRatingRow {
        objectName: "headerRatingRow"
        visible: root.shownRating !== null && root.shownRating !== undefined
        width: root.width
        rating: visible ? root.shownRating : 0
    }

    Flow {
        objectName: "noRatingRow"
        visible: (root.shownRating === null || root.shownRating === undefined) && root.showRateButton
        width: root.width
        spacing: 6

        AppLabel {
            height: rateButton.height
            verticalAlignment: Text.AlignVCenter
            text: S.reviewHeaderNoRatingYet
            font.pixelSize: 11
            font.italic: true
            color: Theme.onSurfaceVariant
        }

        AppButton {
            id: rateButton

            objectName: "rateButton"
            variant: "text"
            iconName: "edit"
            iconSize: 14
            leftPadding: 8
            rightPadding: 8
            topPadding: 2
            bottomPadding: 2
            text: S.libraryEntryMyRatingCta
            onClicked: root.rateTapped()
        }
    }
}
