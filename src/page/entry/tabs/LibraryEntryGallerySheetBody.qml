import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The gallery sheet's content: the counter over a pager of the entry's full-size pictures, arrows on wide
/// windows, and the arrow keys of the whole window for as long as the sheet is open.
Item {
    id: root

    /// The sheet, set by the sheet that holds this content; its options carry "urls" and "startIndex".
    property SheetRequest sheet: null
    readonly property var options: optionsOf(sheet)
    readonly property var urls: options.urls ? options.urls : []
    readonly property int count: urls.length
    /// The picture shown.
    property int current: 0
    /// Arrows on windows from 720 px wide with more than one picture.
    readonly property bool arrowsShown: count > 1 && (Window.window ? Window.window.width : 0) >= 720

    function optionsOf(request) {
        return request ? request.options : ({});
    }
    function goPrev() {
        if (current > 0)
            moveTo(current - 1);
    }
    function goNext() {
        if (current < count - 1)
            moveTo(current + 1);
    }
    function moveTo(index) {
        const page = pager.itemAtIndex(current) as LibraryEntryGalleryPicture;
        if (page)
            page.resetZoom();
        current = index;
        turn.stop();
        const from = pager.contentX;
        // The list knows where a picture stands, from the left or, mirrored, from the right.
        pager.positionViewAtIndex(index, ListView.Beginning);
        turn.from = from;
        turn.to = pager.contentX;
        pager.contentX = from;
        turn.start();
    }
    function place() {
        turn.stop();
        pager.positionViewAtIndex(current, ListView.Beginning);
    }

    objectName: "libraryEntryGallery"
    onSheetChanged: {
        // Read from the sheet itself: the bindings on it may not have followed yet.
        const given = root.optionsOf(sheet);
        const n = given.urls ? given.urls.length : 0;
        const start = Number(given.startIndex);
        current = n > 0 ? Math.max(0, Math.min(isFinite(start) ? Math.floor(start) : 0, n - 1)) : 0;
        Qt.callLater(place);
    }

    LibraryEntryGalleryKeys {
        window: root.Window.window
        mirrored: root.LayoutMirroring.enabled
        onPreviousRequested: root.goPrev()
        onNextRequested: root.goNext()
    }

    NumberAnimation {
        id: turn

        target: pager
        property: "contentX"
        duration: 260
        easing.type: Easing.OutCubic
    }

    AppIcon {
        objectName: "libraryEntryGalleryEmpty"
        anchors.centerIn: parent
        visible: root.count === 0
        name: "broken_image"
        size: 48
        color: Theme.onSurfaceVariant
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.count > 0
        spacing: 0

        AppLabel {
            objectName: "libraryEntryGalleryCounter"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 8
            text: (root.current + 1) + " / " + root.count
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.shadowColor

            ListView {
                id: pager

                objectName: "libraryEntryGalleryPager"
                anchors.fill: parent
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                model: root.urls
                interactive: !((itemAtIndex(root.current) as LibraryEntryGalleryPicture)?.zoomed ?? false)
                onWidthChanged: root.place()
                onMovementEnded: {
                    const settled = indexAt(contentX + width / 2, height / 2);
                    if (settled >= 0 && settled !== root.current) {
                        const page = itemAtIndex(root.current) as LibraryEntryGalleryPicture;
                        if (page)
                            page.resetZoom();
                        root.current = settled;
                    }
                }

                delegate: LibraryEntryGalleryPicture {
                    required property string modelData

                    width: ListView.view.width
                    height: ListView.view.height
                    url: modelData
                }
            }

            AppButton {
                objectName: "libraryEntryGalleryPrevious"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: root.arrowsShown
                enabled: root.current > 0
                variant: "text"
                iconName: "chevron_left"
                iconSize: 36
                foregroundOverride: Theme.primary
                ToolTip.visible: hovered
                ToolTip.text: S.previousLabel
                onClicked: root.goPrev()

                // A disc under the chevron keeps it readable over any picture.
                Rectangle {
                    z: -1
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    radius: 22
                    color: Theme.withAlpha(Theme.surface, 0.7)
                }
            }
            AppButton {
                objectName: "libraryEntryGalleryNext"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: root.arrowsShown
                enabled: root.current < root.count - 1
                variant: "text"
                iconName: "chevron_right"
                iconSize: 36
                foregroundOverride: Theme.primary
                ToolTip.visible: hovered
                ToolTip.text: S.nextLabel
                onClicked: root.goNext()

                Rectangle {
                    z: -1
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    radius: 22
                    color: Theme.withAlpha(Theme.surface, 0.7)
                }
            }
        }
    }
}
