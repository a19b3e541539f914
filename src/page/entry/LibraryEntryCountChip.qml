import QtQuick
import Reelmonde.Widgets

/// A chip of the entry page's app bar: the position in the list, or the result page.
Rectangle {
    id: root

    /// The chip's text.
    property string text

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 30
    radius: 20
    color: Theme.withAlpha(Theme.tertiary, 0.5)
    border.width: 1
    border.color: Theme.primary

    AppLabel {
        id: label

        objectName: "chipText"
        anchors.centerIn: parent
        text: root.text
        color: Theme.primaryFixed
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
}
