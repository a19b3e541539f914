import QtQuick
import Reelmonde.Widgets

/// The thin line between the wide layout's app-bar buttons.
Item {
    implicitWidth: 17
    implicitHeight: 24

    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: 24
        color: Theme.withAlpha(Theme.onPrimary, 0.35)
    }
}
