import QtQuick
import QtQuick.Controls
import Reelmonde.I18n

ApplicationWindow {
    id: root

    width: 1200
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: S.appName
}
