import QtQuick
import Reelmonde.Widgets

/// The empty view of a profile tab: an icon, a title and an optional subtitle, centred with 8 around.
Item {
    id: root

    property string iconName: "inbox"
    property string title
    property string subtitle

    implicitWidth: empty.implicitWidth + 16
    implicitHeight: empty.implicitHeight + 16

    EmptyDataWidget {
        id: empty

        objectName: "profileTabEmpty"
        anchors.centerIn: parent
        width: Math.max(0, root.width - 16)
        iconName: root.iconName
        title: root.title
        subtitle: root.subtitle
    }
}
