import QtQuick
import Reelmonde.Widgets

/// The blocked view, centred with 8 around.
Item {
    id: root

    implicitWidth: blocked.implicitWidth + 16
    implicitHeight: blocked.implicitHeight + 16

    ProfileTabBlockedEmptyContent {
        id: blocked

        anchors.centerIn: parent
        width: Math.max(0, root.width - 16)
    }
}
