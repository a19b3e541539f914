import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// A bottom sheet of UiKit: a panel at most 600 px wide at the bottom of the window with a draggable
/// header. A tap on the dimmed area answers nothing; the close button and closing drags answer the
/// close value.
Popup {
    id: root

    required property SheetRequest request
    readonly property real sheetHeightLimit: physics.intrinsicSheetHeightLimit(height, 0, request.maxIntrinsicFraction)
    readonly property real contentHeightLimit: physics.intrinsicContentHeightLimit(sheetHeightLimit)

    objectName: "draggableSheet"
    parent: Overlay.overlay
    x: 0
    y: 0
    // A suspended sheet takes no room and no input until the page it opened closes.
    width: parent && !request.suspended ? parent.width : 0
    height: parent && !request.suspended ? parent.height : 0
    padding: 0
    modal: !request.suspended
    // A suspended sheet leaves the keys to the page it opened.
    closePolicy: request.suspended ? Popup.NoAutoClose : Popup.CloseOnEscape
    Component.onCompleted: open()
    Component.onDestruction: request.release()
    onClosed: {
        request.dismiss();
        destroy();
    }

    Connections {
        function onFinished() {
            root.close();
        }

        target: root.request
    }

    SheetDragModel {
        id: physics

        intrinsicHeight: root.request.intrinsicHeight
        initialChildSize: root.request.initialChildSize
        minChildSize: root.request.minChildSize
        maxChildSize: root.request.maxChildSize
        availableHeight: root.height
        onCloseRequested: root.request.closeWithValue()
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 150
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: 120
        }
    }

    Overlay.modal: Rectangle {
        color: Theme.scrimColor
    }

    background: Item {}

    contentItem: Item {
        visible: !root.request.suspended
        // A sheet under another takes no taps, which would otherwise reach its handlers too.
        enabled: !root.request.covered

        MouseArea {
            objectName: "sheetBarrier"
            anchors.fill: parent
            onClicked: root.request.dismiss()
        }

        Rectangle {
            id: panel

            objectName: "sheetPanel"
            width: physics.sheetWidth(root.width)
            height: root.request.intrinsicHeight ? Math.min(root.sheetHeightLimit, column.implicitHeight)
                                                 : physics.heightFraction * root.height
            x: (root.width - width) / 2
            y: root.height - height + (root.request.intrinsicHeight ? physics.dragOffset : 0)
            radius: Theme.panelRadius
            color: Theme.surface
            clip: true

            // Square bottom corners.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }

            MouseArea {
                anchors.fill: parent
            }

            ColumnLayout {
                id: column

                anchors.fill: root.request.intrinsicHeight ? undefined : parent
                width: parent.width
                spacing: 0

                ReelmondeSheetPrimaryHeader {
                    Layout.fillWidth: true
                    title: root.request.title
                    titleFontSize: root.request.titleFontSize
                    draggable: true
                    onCloseClicked: root.request.closeWithValue()
                    onDragMoved: dy => physics.dragUpdate(dy)
                    onDragReleased: velocity => physics.dragEnd(velocity)
                }

                Flickable {
                    id: scroller

                    Layout.fillWidth: true
                    Layout.fillHeight: !root.request.intrinsicHeight
                    Layout.preferredHeight: root.request.intrinsicHeight
                                            ? Math.min(root.contentHeightLimit, contentHeight) : -1
                    contentWidth: width
                    contentHeight: root.request.intrinsicHeight ? loader.implicitHeight + padding + bottomPadding : height
                    interactive: root.request.intrinsicHeight && contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    readonly property real padding: root.request.intrinsicHeight ? root.request.intrinsicContentPadding : 0
                    readonly property real bottomPadding: root.request.intrinsicHeight ? root.request.intrinsicBottomPadding : 0

                    ScrollBar.vertical: ScrollBar {}

                    Loader {
                        id: loader

                        x: scroller.padding
                        y: scroller.padding
                        width: scroller.width - 2 * scroller.padding
                        height: root.request.intrinsicHeight ? implicitHeight : scroller.height
                        sourceComponent: root.request.builtIn === "country" ? countryContent
                                         : root.request.builtIn === "share" ? shareContent
                                         : root.request.builtIn === "picture" ? pictureContent
                                         : root.request.builtIn === "mediaInfo" ? mediaInfoContent
                                         : root.request.content
                        onLoaded: {
                            if (item.hasOwnProperty("sheet"))
                                item.sheet = root.request;
                            if (item.hasOwnProperty("sheetFlickable"))
                                item.sheetFlickable = scroller;
                        }
                    }
                }
            }
        }
    }

    Component {
        id: countryContent

        CountryPickerContent {
            countries: root.request.options.countries
            listHeight: Math.max(200, 0.9 * root.height - 110)
            onChosen: country => root.request.finish(country)
        }
    }

    Component {
        id: shareContent

        ShareLinkSheetContent {}
    }

    Component {
        id: pictureContent

        NetworkImageSheetContent {
            source: root.request.options.url
            initialsName: root.request.options.initialsName
        }
    }

    Component {
        id: mediaInfoContent

        MediaInfoSheetContent {
            sheetState: root.request.options.rows
        }
    }
}
