import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A card holding one expandable tile: the title in bold, and the body, justified, while expanded.
Rectangle {
    id: root

    /// Title text.
    property string title
    /// Body text shown while expanded.
    property string body
    /// True while the body is shown.
    property bool expanded
    /// Keeps the title on one line, cut with an ellipsis.
    property bool singleLineTitle

    /// The header was tapped; the owner decides the new state.
    signal toggled

    implicitHeight: column.implicitHeight
    radius: Theme.panelRadius
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor
    clip: true

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 0

        Item {
            objectName: "expandableTileHeader"
            Layout.fillWidth: true
            implicitHeight: Math.max(56, titleLabel.implicitHeight + 32)

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: root.radius
                color: headerArea.containsMouse ? Theme.withAlpha(Theme.onSurface, 0.05) : "transparent"
            }
            AppLabel {
                id: titleLabel

                objectName: "expandableTileTitle"
                anchors.left: parent.left
                anchors.right: chevron.left
                anchors.leftMargin: 20
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font.pixelSize: 16
                font.weight: Font.Bold
                wrapMode: root.singleLineTitle ? Text.NoWrap : Text.Wrap
                maximumLineCount: root.singleLineTitle ? 1 : undefined
                elide: root.singleLineTitle ? Text.ElideRight : Text.ElideNone
            }
            AppIcon {
                id: chevron

                objectName: "expandableTileChevron"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                                rotation: root.expanded ? 180 : 0

                Behavior on rotation {
                    NumberAnimation { duration: 150 }
                }
            }
            MouseArea {
                id: headerArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.toggled()
            }
        }
        AppLabel {
            objectName: "expandableTileBody"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            visible: root.expanded
            text: root.body
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignJustify
            lineHeight: 1.25
            font.pixelSize: 15
            opacity: 0.9
        }
    }
}
