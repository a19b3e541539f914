import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root

    width: 1200
    height: 800
    visible: true
    title: "Floor"

    Label {
        anchors.centerIn: parent
        text: "Floor"
    }
}
