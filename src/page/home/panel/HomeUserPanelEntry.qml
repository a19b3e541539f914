import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// One row of the member panel: its icon and label.
ItemDelegate {
    id: root

    property string iconName

    Layout.fillWidth: true
    contentItem: RowLayout {
        spacing: 16

        AppIcon {
            name: root.iconName
        }
        AppLabel {
            Layout.fillWidth: true
            text: root.text
            elide: Text.ElideRight
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
