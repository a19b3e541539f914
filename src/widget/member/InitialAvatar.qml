import QtQuick
import Reelmonde.Widgets

/// A filled circle holding the first character of a name in capitals, or "?" for an empty name.
Rectangle {
    id: root

    /// The name; used untrimmed.
    property string name
    /// Edge length in pixels.
    property real size: 40
    /// Letter colour.
    property color foregroundColor: Theme.onSecondaryContainer
    /// The letter shown.
    readonly property string initial: name === "" ? "?" : String.fromCodePoint(name.codePointAt(0)).toUpperCase()

    width: size
    height: size
    radius: size / 2
    color: Theme.secondaryContainer

    AppLabel {
        objectName: "initial"
        anchors.centerIn: parent
        text: root.initial
        color: root.foregroundColor
        font.pixelSize: Math.max(1, root.size * 0.45)
        font.weight: Font.Medium
    }
}
