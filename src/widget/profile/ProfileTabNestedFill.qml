import QtQuick

/// A list that scrolls even when its content fits, holding one box of its own height (half the window's
/// when it has none) with the content in it: loading, empty and failure views scroll like rows, so that a
/// hosting page's pull-to-refresh reacts to them.
Flickable {
    id: root

    /// Shown inside the box; children fill it with `anchors.fill: parent`.
    default property alias content: box.data
    readonly property real boxHeight: root.height > 0 && isFinite(root.height) ? root.height
                                                                              : (Window.height > 0 ? Window.height / 2 : 0)

    contentWidth: width
    contentHeight: root.boxHeight
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragOverBounds
    clip: true

    Item {
        id: box

        width: root.width
        height: root.boxHeight
    }
}
