import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// Opens the own-rating sheet of an entry. Put one beside the controls that open it; it outlives the sheet,
/// so a score the site stores after the member closed the sheet still reaches `applied`.
Item {
    id: root

    /// The site stored or removed the member's score of `entryId`.
    signal applied(int entryId)

    /// Opens the sheet for `entryId` with the member's `currentScore` (a number, or null). Does nothing for an
    /// id below 1 or a signed-out visitor. Returns at once.
    function showLibraryEntryMyRatingSheet(entryId, currentScore) {
        const panel = panelFactory.createObject(root, {
            "entryId": entryId,
            "currentScore": currentScore === undefined ? null : currentScore
        });
        if (!panel.canOpen()) {
            panel.destroy();
            return null;
        }
        panel.applied.connect(id => root.applied(id));
        panel.sheet = UiKit.showDraggableAppSheet(content, S.libraryEntryMyRatingTitle, {
            "style": SheetRequest.Compact,
            "intrinsicHeight": true,
            "maxIntrinsicFraction": 0.78,
            "panel": panel
        });
        return panel;
    }

    visible: false

    Component {
        id: panelFactory

        LibraryEntryMyRatingPanel {}
    }

    Component {
        id: content

        LibraryEntryMyRatingSheetContent {}
    }
}
