import QtQuick
import Reelmonde.Widgets

/// A popular entry: the poster tile with its watches in the chosen period.
LibraryCompactGridTile {
    id: root

    required property var item
    required property int index

    signal openRequested(int index)

    objectName: "homePopularCard"
    showAporteInfo: false
    onTapped: root.openRequested(root.index)
    footer: Component {
        AppLabel {
            objectName: "homePopularWatchCount"
            text: root.item.watchText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
