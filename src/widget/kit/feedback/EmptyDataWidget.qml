import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The empty state of a list: an icon, a title and an optional subtitle, centred in the part of the view
/// that is in sight (a tab below a tall header shows only its top); where that part is shorter than the
/// message, the message starts at its top.
Item {
    id: root

    /// Icon name.
    property string iconName: "inbox"
    /// Title.
    property string title
    /// Subtitle; left out when blank.
    property string subtitle
    /// Colour of the icon and the texts.
    property color contentColor: Theme.withAlpha(Theme.onSurface, 0.7)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    VisiblePart {
        id: shown

        item: root
    }

    ColumnLayout {
        id: column

        readonly property real free: root.height - height
        readonly property real centredInSight: shown.height >= height ? shown.top + (shown.height - height) / 2
                                                                       : shown.top

        objectName: "emptyDataContent"
        anchors.horizontalCenter: parent.horizontalCenter
        y: free <= 0 ? free / 2 : Math.max(0, Math.min(free, centredInSight))
        width: Math.min(root.width, 480)
        spacing: 0

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: root.iconName
            size: 64
            color: root.contentColor
        }

        AppLabel {
            objectName: "emptyTitle"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.Medium
            color: root.contentColor
        }

        AppLabel {
            objectName: "emptySubtitle"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: root.subtitle.trim() !== ""
            text: root.subtitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: root.contentColor
        }
    }
}
