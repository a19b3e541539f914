import QtQuick
import Reelmonde.Widgets

/// The heading of an About section: the title in bold on a light primary tint with an accent bar on the
/// leading edge, corners rounded 8.
Rectangle {
    id: root

    property string title

    implicitHeight: label.implicitHeight + 20
    radius: 8
    color: Theme.withAlpha(Theme.primary, 0.1)
    clip: true

    Rectangle {
        width: 3
        height: parent.height
        color: Theme.tertiary
    }

    AppLabel {
        id: label

        objectName: "aboutSectionTitle"
        x: 12
        y: 10
        width: root.width - 24
        text: root.title
        font.pixelSize: 22
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
}
