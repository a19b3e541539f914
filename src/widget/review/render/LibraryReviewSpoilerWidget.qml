import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// A spoiler block of a review: a bordered box titled "Spoiler", closed when created; a tap opens it and
/// shows its content, in which a nested spoiler is a nested closed block. The content is built only while
/// the block is open.
Rectangle {
    id: root

    /// The spoiler's blocks (the renderer's tree).
    property var blocks: []
    /// The look of the review the spoiler belongs to (`LibraryReviewHtmlBody.styles`).
    property var styles: ({})
    /// The block is open.
    property bool expanded: false

    implicitWidth: 240
    implicitHeight: header.height + (content.item ? content.implicitHeight + 2 * 2 + 6 : 0)
    radius: 10
    color: "transparent"
    border.width: 1
    border.color: Theme.outlineVariant
    clip: true

    Rectangle {
        id: header

        objectName: "spoilerHeader"
        width: root.width
        height: 40
        radius: root.radius
        color: headerTap.pressed ? Theme.withAlpha(Theme.hoverColor, 0.5)
                                 : headerHover.hovered || header.activeFocus ? Theme.withAlpha(Theme.hoverColor, 0.2)
                                                                              : "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: S.libraryReviewsSpoiler
        Keys.onSpacePressed: root.expanded = !root.expanded
        Keys.onReturnPressed: root.expanded = !root.expanded

        AppLabel {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: arrow.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: S.libraryReviewsSpoiler
            font.pixelSize: 16
            elide: Text.ElideRight
        }

        AppIcon {
            id: arrow

            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            size: 22
            color: Theme.onSurfaceVariant
            rotation: root.expanded ? 180 : 0

            Behavior on rotation {
                NumberAnimation {
                    duration: 150
                }
            }
        }

        TapHandler {
            id: headerTap

            onTapped: root.expanded = !root.expanded
        }

        HoverHandler {
            id: headerHover

            cursorShape: Qt.PointingHandCursor
        }
    }

    // Loaded by URL: the column draws spoilers itself, so naming its type here would make the two types
    // depend on each other.
    Loader {
        id: content

        objectName: "spoilerContent"
        anchors.top: header.bottom
        anchors.topMargin: 2
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        active: root.expanded
        source: Qt.resolvedUrl("ReviewHtmlBlockColumn.qml")

        onLoaded: {
            item.blocks = Qt.binding(() => root.blocks);
            item.styles = Qt.binding(() => root.styles);
        }
    }
}
