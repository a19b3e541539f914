import QtQuick
import Reelmonde.Widgets

/// The header above a group of reviews: a leading avatar or poster and a body beside it, on a transparent
/// surface that highlights under the pointer and runs `tapped` when `tappable`.
Item {
    id: root

    /// The avatar or poster (`LibraryReviewCardHeaderAvatar`, `LibraryReviewCardHeaderPoster`).
    property Component leading: null
    /// The name and rating block (`LibraryReviewUserHeaderBody`, `LibraryReviewEntryHeaderBody`).
    property Component body: null
    /// A tap runs `tapped`.
    property bool tappable: false
    /// Corner radius of the top corners, and whether the bottom corners are round too (a header with
    /// nothing below it in its card).
    property real radius: LibraryReviewCardHeaders.fullRadius
    property bool roundBottom: true

    /// The header was tapped.
    signal tapped

    implicitWidth: 320
    implicitHeight: Math.max(leadingLoader.implicitHeight, bodyLoader.implicitHeight) + 16

    // The highlight keeps the header's corners: square at the bottom when reviews follow.
    Item {
        anchors.fill: parent
        visible: root.tappable && (headerHover.hovered || headerTap.pressed)
        opacity: headerTap.pressed ? 0.5 : 0.2

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: Theme.hoverColor
        }

        Rectangle {
            visible: !root.roundBottom
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.radius
            color: Theme.hoverColor
        }
    }

    Loader {
        id: leadingLoader

        anchors.left: parent.left
        anchors.leftMargin: 8
        y: 8
        sourceComponent: root.leading
    }

    Loader {
        id: bodyLoader

        anchors.left: leadingLoader.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: 8
        sourceComponent: root.body
    }

    TapHandler {
        id: headerTap

        enabled: root.tappable
        onTapped: root.tapped()
    }

    HoverHandler {
        id: headerHover

        enabled: root.tappable
        cursorShape: Qt.PointingHandCursor
    }
}
