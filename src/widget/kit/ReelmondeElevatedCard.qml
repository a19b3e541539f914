import QtQuick
import Reelmonde.Widgets

/// A card of a list: the card colour, optionally tinted, over a soft shadow whose depth follows
/// `elevation`.
Item {
    id: root

    /// Depth of the shadow: 0 none, 1 a resting card, higher lifts it.
    property int elevation: 1
    /// Colour laid over the card colour (transparent for none).
    property color tint: "transparent"
    /// Corner radius.
    property real radius: Theme.panelRadius
    /// The card's content, laid out by the card's user.
    default property alias content: face.data

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: root.elevation
        anchors.bottomMargin: -root.elevation
        radius: root.radius
        visible: root.elevation > 0
        color: Theme.withAlpha(Theme.shadowColor, Theme.dark ? 0.5 : 0.06 + 0.03 * root.elevation)
    }
    Rectangle {
        id: face

        anchors.fill: parent
        radius: root.radius
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: root.tint
        }
    }
}
