import QtQuick
import Reelmonde.Widgets

/// The empty view of a profile tab: an icon, a title and an optional subtitle, centred with 8 around in the part of the tab in sight.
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
        anchors.fill: parent
        anchors.margins: 8
        iconName: root.iconName
        title: root.title
        subtitle: root.subtitle
    }
}
