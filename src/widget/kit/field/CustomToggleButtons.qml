import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A titled row of equal-width toggle buttons. Presses are reported in every state; `enabled` only
/// dims the colours.
ColumnLayout {
    id: root

    /// Header icon.
    property string iconName
    /// Header title.
    property string title
    /// Button labels.
    property var labels: []
    /// Icon names shown over the labels, one per button ("" or missing: the label alone).
    property var icons: []
    /// One selection flag per button.
    property var selected: []
    /// Colours of an enabled control (off: at 45 %).
    property bool active: true
    readonly property color accent: active ? Theme.secondary : Theme.withAlpha(Theme.secondary, 0.45)
    /// Width of each button.
    readonly property real buttonWidth: {
        const n = Math.max(1, labels.length);
        const w = (width - (n + 1)) / n;
        return w > 0 ? w : width;
    }

    /// Button `index` was pressed.
    signal pressed(int index)

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppIcon {
            visible: root.iconName !== ""
            name: root.iconName
        }

        AppLabel {
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: 18
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 58
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: root.accent
        clip: true

        Row {
            x: 1
            y: 1

            Repeater {
                model: root.labels

                Item {
                    id: button

                    required property string modelData
                    required property int index
                    readonly property bool isSelected: root.selected[index] === true
                    readonly property string iconName: index < root.icons.length ? root.icons[index] : ""
                    readonly property color foreground: isSelected ? Theme.onSecondary
                                                                   : (root.active ? Theme.onSurface : Theme.withAlpha(Theme.onSurface, 0.55))
                    readonly property bool first: index === 0
                    readonly property bool last: index === root.labels.length - 1

                    objectName: "toggle" + index
                    width: root.buttonWidth
                    height: 56
                    clip: true

                    // One fill per button with round outer corners only: it reaches past the inner edges, which
                    // the clip cuts square. Anchors follow a mirrored layout, so the round side stays outside.
                    Rectangle {
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: button.first ? 0 : -radius
                        anchors.rightMargin: button.last ? 0 : -radius
                        radius: 11
                        color: button.isSelected ? root.accent
                                                 : (hover.hovered && root.active ? Theme.withAlpha(Theme.hoverColor, 0.4) : "transparent")
                    }

                    Rectangle {
                        visible: !button.last
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: root.accent
                    }

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        anchors.topMargin: 4
                        anchors.bottomMargin: 4
                        spacing: 2

                        AppIcon {
                            Layout.alignment: Qt.AlignHCenter
                            visible: name !== ""
                            name: button.iconName
                            size: 20
                            color: button.foreground
                        }

                        AppLabel {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            text: button.modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: button.iconName !== "" ? 1 : 2
                            elide: Text.ElideRight
                            color: button.foreground
                            font.weight: button.isSelected ? Font.DemiBold : Font.Normal
                        }
                    }

                    HoverHandler {
                        id: hover

                        cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }

                    TapHandler {
                        onTapped: root.pressed(button.index)
                    }
                }
            }
        }
    }
}
