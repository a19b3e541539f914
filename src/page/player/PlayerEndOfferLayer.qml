import QtQuick
import Reelmonde.Widgets

/// The ground of an end-of-playback offer: black at 82 % over the whole player page, its content centred in a
/// column 28 from the sides. Presses stop here: they never reach the controls or the picture's taps.
Item {
    id: root

    /// The offer's rows, top to bottom (items placed in the centred column).
    default property alias content: column.data

    Rectangle {
        anchors.fill: parent
        color: Theme.shadowColor
        opacity: 0.82
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
    Column {
        id: column

        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * 28)
        spacing: 0
    }
}
