import QtQuick
import Reelmonde.Widgets

/// The blocked view, centred with 8 around in the part of the tab in sight.
Item {
    id: root

    implicitWidth: blocked.implicitWidth + 16
    implicitHeight: blocked.implicitHeight + 16

    ProfileTabBlockedEmptyContent {
        id: blocked

        anchors.fill: parent
        anchors.margins: 8
    }
}
