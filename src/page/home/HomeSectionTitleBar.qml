import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The title bar of a titled wide-layout section: the title alone, no back control, since the menus
/// choose the section.
ToolBar {
    id: root

    /// The title text.
    property string title

    objectName: "homeSectionPanelTitleBar"
    implicitHeight: 56
    background: Rectangle {
        color: Theme.surface

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.cardBorderColor
        }
    }

    AppLabel {
        objectName: "homeSectionPanelTitle"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: Text.AlignVCenter
        text: root.title
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: 20
        font.weight: Font.DemiBold
    }
}
