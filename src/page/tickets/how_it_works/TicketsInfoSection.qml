import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A titled paragraph of the how-it-works page: a small bold heading behind a short accent bar, and the
/// justified body under it.
ColumnLayout {
    id: root

    /// The heading.
    property string title
    /// The paragraph.
    property string body

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Rectangle {
            Layout.preferredWidth: 4
            Layout.preferredHeight: 20
            radius: 2
            color: Theme.secondary
        }
        AppLabel {
            objectName: "ticketsInfoTitle"
            Layout.fillWidth: true
            text: root.title
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.Bold
        }
    }
    AppLabel {
        objectName: "ticketsInfoBody"
        Layout.fillWidth: true
        text: root.body
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
        lineHeight: 1.2
        font.pixelSize: 15
    }
}
