import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The round remove button at a picture's corner: a white cross on the error colour, ringed in the
/// secondary colour.
Rectangle {
    id: root

    /// Tooltip text.
    property string tooltip

    signal clicked

    width: 36
    height: 36
    radius: 18
    color: Theme.error
    border.width: 2
    border.color: Theme.secondary

    AppIcon {
        anchors.centerIn: parent
        name: "close"
        size: 22
        color: Theme.onError
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.clicked()
    }

    ToolTip.visible: hover.hovered
    ToolTip.text: root.tooltip
}
