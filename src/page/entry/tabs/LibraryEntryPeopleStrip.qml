import QtQuick
import Reelmonde.Pages.Entry

/// A row of person or role cards on the entry page's media strip, each as wide as it wants and the row as
/// tall as its tallest card.
LibraryHorizontalMediaStrip {
    id: root

    /// The cards' data.
    property var cards: []
    /// The card's height, the same for every card of the row.
    required property real cardHeight
    /// The widest card (the strip's look-ahead).
    property real cardWidth: 76

    model: cards
    itemWidth: cardWidth
    itemHeight: cardHeight
}
