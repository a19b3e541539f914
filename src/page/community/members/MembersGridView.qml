import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Community

/// The directory's members in columns of tiles at most `maxTileWidth` wide, 8 px apart both ways and flush
/// with the view's edges, built as they scroll into view; under them the further page's spinner or "No more
/// results". The view reaches 8 px past its parent's end edge, where the last column's gap falls.
GridView {
    id: root

    required property MembersListController controller
    property real maxTileWidth: 100
    /// Width to height of a tile; ignored when `fixedTileHeight` is set.
    property real tileAspect: 1
    property real fixedTileHeight: 0
    readonly property real gap: 8
    readonly property real areaWidth: parent ? parent.width : 0
    readonly property int columns: root.controller.columnsFor(root.areaWidth, root.maxTileWidth, root.gap)
    readonly property real tileWidth: (root.areaWidth - (root.columns - 1) * root.gap) / root.columns
    readonly property real tileHeight: root.fixedTileHeight > 0 ? root.fixedTileHeight : root.tileWidth / root.tileAspect
    /// How far the view can scroll.
    readonly property real maximumExtent: contentHeight + topMargin + bottomMargin - height

    x: 0
    width: root.areaWidth + root.gap
    height: parent ? parent.height : 0
    cellWidth: root.width / root.columns
    cellHeight: root.tileHeight + root.gap
    boundsBehavior: Flickable.DragOverBounds
    model: visible ? root.controller.members : null
    clip: true
    ScrollBar.vertical: ScrollBar {}

    footer: Item {
        width: root.areaWidth
        height: spinner.visible ? 24 + 32 : noMore.visible ? noMore.implicitHeight + 20 : 0

        AppSpinner {
            id: spinner

            objectName: "membersMoreSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            width: 24
            height: 24
            visible: root.controller.footer === MembersListController.Spinner
        }
        AppLabel {
            id: noMore

            objectName: "membersNoMore"
            anchors.left: parent.left
            anchors.right: parent.right
            y: 12
            visible: root.controller.footer === MembersListController.NoMore
            horizontalAlignment: Text.AlignHCenter
            text: S.listNoMoreEnd
            font.pixelSize: 12
            color: Theme.onSurfaceVariant
        }
    }

    onContentYChanged: root.controller.scrolled(root.contentY - root.originY, root.maximumExtent)
}
