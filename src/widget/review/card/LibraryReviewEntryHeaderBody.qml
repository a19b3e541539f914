import QtQuick
import Reelmonde.Widgets

/// The body of an entry's card header: the title with its subtitle in brackets (two lines at most), the
/// rating, and an optional trailing row.
Column {
    id: root

    /// The entry's title.
    property string title
    /// Shown after the title in brackets when not blank.
    property string subtitle
    /// The rating; none, not a number or not above 0 shows no rating.
    property var rating: null
    /// A row drawn below.
    property Component trailing: null
    readonly property var shownRating: LibraryReviewCardHeaders.shownRating(root.rating)

    spacing: 2

    Text {
        objectName: "headerTitle"
        width: root.width
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 14
        // The title in bold, the subtitle in semi-bold.
        font.weight: Font.DemiBold
        color: Theme.tertiary
        text: LibraryReviewCardHeaders.entryTitleMarkup(root.title, root.subtitle, Theme.onSurfaceVariant)
    }

    LibraryReviewHeaderRatingRow {
        objectName: "headerRatingRow"
        visible: root.shownRating !== null && root.shownRating !== undefined
        width: root.width
        rating: visible ? root.shownRating : 0
    }

    Loader {
        width: root.width
        active: root.trailing !== null
        sourceComponent: root.trailing
        visible: active
        height: active ? implicitHeight + 2 : 0
    }
}
