import QtQuick
import Reelmonde.Widgets

/// A chart's empty text: centred, small and muted, 12 above and below.
Item {
    id: root

    property string text

    implicitHeight: label.implicitHeight + 24

    AppLabel {
        id: label

        objectName: "statsEmptyHint"
        y: 12
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        font.pixelSize: 12
        color: Theme.hintColor
        wrapMode: Text.Wrap
    }
}
