import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The head of one feed row: icon, title, a small busy ring while the row loads, then its chooser.
RowLayout {
    id: root

    property string icon
    property string title
    property bool busy: false
    /// The chooser at the end of the row, if any.
    default property alias trailing: trailingRow.data

    spacing: 8

    AppIcon {
        name: root.icon
        size: 30
        color: Theme.secondary
    }
    AppLabel {
        objectName: "homeSectionHeaderTitle"
        Layout.fillWidth: true
        text: root.title
        font.pixelSize: 22
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    AppSpinner {
        objectName: "homeSectionBusy"
        visible: root.busy
        implicitWidth: 14
        implicitHeight: 14
        strokeWidth: 2
        color: Theme.secondary
    }
    Row {
        id: trailingRow

        spacing: 8
    }
}
