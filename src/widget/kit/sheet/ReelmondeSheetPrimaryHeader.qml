import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// Sheet header: a grab handle and a primary-coloured title bar with a close button. With `draggable`
/// (inside a sheet) the whole header is the drag area.
Item {
    id: root

    /// Header text (at most two lines).
    property string title
    /// Title size.
    property real titleFontSize: 20
    /// Report vertical drags (only inside a sheet).
    property bool draggable: false

    /// The close button was pressed.
    signal closeClicked
    /// The header moved by `dy` pixels (positive downwards).
    signal dragMoved(real dy)
    /// The header was released moving at `velocity` pixels per second.
    signal dragReleased(real velocity)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    // Under the handle and the bar, so the close button keeps its own presses. The drag is the header's
    // alone from the press on: nothing under the sheet (a list being pulled to refresh, say) may take it
    // over, as it could take over a pointer handler's drag.
    MouseArea {
        id: dragArea

        property real lastY: 0
        property real lastTime: 0
        property real lastVelocity: 0
        property bool dragging: false

        function sceneY(mouse) {
            return mapToItem(null, mouse.x, mouse.y).y;
        }

        objectName: "sheetDragArea"
        anchors.fill: parent
        enabled: root.draggable
        preventStealing: true
        onPressed: mouse => {
            lastY = sceneY(mouse);
            lastTime = Date.now();
            lastVelocity = 0;
            dragging = false;
        }
        onPositionChanged: mouse => {
            const y = sceneY(mouse);
            const dy = y - lastY;
            if (!dragging && Math.abs(dy) < Qt.styleHints.startDragDistance)
                return;
            dragging = true;
            const now = Date.now();
            lastVelocity = dy * 1000 / Math.max(1, now - lastTime);
            lastTime = now;
            lastY = y;
            root.dragMoved(dy);
        }
        onReleased: {
            if (dragging)
                root.dragReleased(lastVelocity);
            dragging = false;
        }
        onCanceled: {
            if (dragging)
                root.dragReleased(0);
            dragging = false;
        }
    }

    Column {
        id: column

        width: root.width

        Item {
            width: root.width
            height: 20

            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: Theme.grabHandleColor
            }
        }

        Rectangle {
            width: root.width
            height: Math.max(46, titleLabel.implicitHeight + 12)
            color: Theme.primary

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 4

                AppLabel {
                    id: titleLabel

                    objectName: "sheetTitle"
                    Layout.fillWidth: true
                    text: root.title
                    color: Theme.onPrimary
                    font.pixelSize: root.titleFontSize
                    font.weight: Font.Bold
                    lineHeight: 1.0
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }

                AppButton {
                    objectName: "sheetCloseButton"
                    variant: "text"
                    iconName: "close"
                    iconSize: 30
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 8
                    bottomPadding: 8
                    Accessible.name: "close"
                    foregroundOverride: Theme.onPrimary
                    onClicked: root.closeClicked()
                }
            }
        }
    }
}
