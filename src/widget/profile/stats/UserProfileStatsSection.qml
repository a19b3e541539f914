import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A card of the statistics tab: an accent icon and a bold title, 12 below them the body at the card's full
/// inner width. Inner margins 12, 14 at the bottom.
Rectangle {
    id: root

    property string iconName
    property string title
    /// The body, laid out in a column.
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 12 + 14
    radius: Theme.panelRadius
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor
    clip: true

    ColumnLayout {
        id: column

        x: 12
        y: 12
        width: root.width - 24
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppIcon {
                name: root.iconName
                size: 20
                color: Theme.statsAccentColor
            }

            AppLabel {
                objectName: "statsSectionTitle"
                Layout.fillWidth: true
                text: root.title
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
        }

        ColumnLayout {
            id: body

            Layout.fillWidth: true
            spacing: 0
        }
    }
}
