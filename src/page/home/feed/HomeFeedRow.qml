import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// One horizontal row of feed cards. Wide (600 px and more): taller rows with a scroll bar always shown
/// under the cards; narrow: shorter rows without one.
ListView {
    id: root

    property bool wide: true
    /// Card width; rows of members set their own.
    property real cardWidth: wide ? 160 : 122

    orientation: ListView.Horizontal
    spacing: 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    bottomMargin: 0
    implicitHeight: wide ? 340 + 18 : 280
    reuseItems: true

    ScrollBar.horizontal: ScrollBar {
        policy: root.wide ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        visible: root.wide
    }
}
