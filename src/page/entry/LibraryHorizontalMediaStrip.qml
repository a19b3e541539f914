import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A horizontally scrolling row of equal boxes (posters, video thumbnails, pictures) with a scroll bar whose
/// thumb and track always show under it. Items are made only as they scroll into view, so a long row costs
/// nothing until it is scrolled. With no item the strip takes no room.
///
/// The delegate is an ordinary ListView delegate: it gets `index` and `modelData` (or the model's roles) as
/// required properties and sizes itself to the box: the strip's `itemWidth` and `itemHeight` (also readable as
/// `ListView.view.itemWidth` and `ListView.view.itemHeight`).
Item {
    id: root

    /// The items: a number, an array or a list model.
    property alias model: list.model
    /// Makes one item.
    property alias delegate: list.delegate
    /// The size of one item's box.
    property real itemWidth: 92
    property real itemHeight: 184
    /// The gap between neighbours.
    property real spacing: 8
    /// The number of items.
    readonly property alias count: list.count
    /// The scrolling list (tests and callers that scroll it to an item).
    readonly property alias view: list

    visible: list.count > 0
    // Up to six boxes, from the box size rather than the list's content width: the list makes its items for the
    // width it is given, so a natural width read from them comes back round to itself (in a mirrored window
    // the list lays them out anew from the right edge on every change of width).
    implicitWidth: list.count > 0 ? Math.min(list.count, 6) * (itemWidth + spacing) - spacing : 0
    // The box: the row, 10 px of padding and the 6 px scroll bar below it.
    implicitHeight: list.count > 0 ? itemHeight + 16 : 0

    ListView {
        id: list

        /// Read by the delegates for their size.
        readonly property real itemWidth: root.itemWidth
        readonly property real itemHeight: root.itemHeight

        objectName: "horizontalMediaStripList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: root.spacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Only what is in view, and one box on each side, is made.
        cacheBuffer: Math.ceil(root.itemWidth + root.spacing)

        ScrollBar.horizontal: ScrollBar {
            id: scrollBar

            objectName: "horizontalMediaStripScrollBar"
            policy: ScrollBar.AlwaysOn
            padding: 0
            implicitHeight: 6
            minimumSize: 0.08

            contentItem: Rectangle {
                implicitHeight: 6
                radius: 4
                color: scrollBar.pressed ? Theme.onSurface : Theme.outline
                opacity: list.contentWidth > list.width ? 1 : 0.45
            }
            background: Rectangle {
                implicitHeight: 6
                radius: 4
                color: Theme.outlineVariant
            }
        }
    }
}
