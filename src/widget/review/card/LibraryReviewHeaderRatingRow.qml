import QtQuick
import Reelmonde.Widgets

/// A review card header's rating: compact stars and "7.5/10", shrunk to fit and aligned to the start.
Item {
    id: root

    /// The rating, above 0.
    property real rating

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight * row.scale

    Row {
        id: row

        spacing: 8
        transformOrigin: LayoutMirroring.enabled ? Item.TopRight : Item.TopLeft
        x: LayoutMirroring.enabled ? root.width - width : 0
        scale: Math.min(1, root.width / Math.max(1, implicitWidth))

        ReelmondeRatingBar10 {
            anchors.verticalCenter: parent.verticalCenter
            inline: true
            inlineCompact: true
            value: root.rating
        }

        AppLabel {
            objectName: "headerRatingText"
            anchors.verticalCenter: parent.verticalCenter
            text: LibraryReviewCardHeaders.ratingText(root.rating)
            font.pixelSize: 14
            font.weight: Font.ExtraBold
        }
    }
}
