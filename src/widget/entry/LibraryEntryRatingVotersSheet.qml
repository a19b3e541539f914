import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// Opens the sheet of the members who rated an entry. Put one beside the control that opens it.
Item {
    id: root

    /// Opens the sheet of `entryId` with the average (a number or null) and the number of ratings the
    /// opener knows; the first page's own values replace them.
    function showLibraryEntryRatingVotersSheet(entryId, ratingAverage, ratingTotal) {
        return UiKit.showDraggableAppSheet(content, S.ratingVotersSheetTitle, {
            "style": SheetRequest.Compact,
            "entryId": entryId,
            "ratingAverage": ratingAverage === undefined ? null : ratingAverage,
            "ratingTotal": ratingTotal > 0 ? ratingTotal : 0
        });
    }

    visible: false

    Component {
        id: content

        LibraryEntryRatingVotersSheetContent {}
    }
}
