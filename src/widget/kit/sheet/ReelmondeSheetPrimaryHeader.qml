import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// Sheet header: a grab handle and a primary-coloured title bar with a close button. With `draggable`
/// (inside a sheet) the whole header is the drag area.
Column {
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

    DragHandler {
        property real lastY: 0
        property real lastVelocity: 0

        enabled: root.draggable
        target: null
        yAxis.enabled: true
        xAxis.enabled: false
        onActiveChanged: {
            if (active) {
                lastY = centroid.scenePosition.y;
                lastVelocity = 0;
            } else {
                root.dragReleased(lastVelocity);
            }
        }
        onCentroidChanged: {
            if (!active)
                return;
            const y = centroid.scenePosition.y;
            root.dragMoved(y - lastY);
            lastY = y;
            lastVelocity = centroid.velocity.y;
        }
    }
}
