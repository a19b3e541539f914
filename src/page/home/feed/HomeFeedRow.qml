import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// One horizontal row of feed cards. Wide (600 px and more): taller rows, with room under the cards for a
/// scroll bar that shows while the pointer is over a row that overflows or while it scrolls; narrow:
/// shorter rows without one.
ListView {
    id: root

    property bool wide: true
    /// Card width; rows of members set their own.
    property real cardWidth: wide ? 160 : 122
    /// The cards reach past the row's width.
    readonly property bool overflows: contentWidth > width + 0.5

    orientation: ListView.Horizontal
    spacing: 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    bottomMargin: 0
    implicitHeight: wide ? 340 + 18 : 280
    reuseItems: true

    HoverHandler {
        id: rowHover
    }

    ScrollBar.horizontal: ScrollBar {
        objectName: "homeFeedRowScrollBar"
        // As needed, the bar shows only while the row moves or the bar itself is under the pointer.
        policy: rowHover.hovered ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        visible: root.wide && root.overflows
    }
}
