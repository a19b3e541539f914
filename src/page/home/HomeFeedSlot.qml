import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The feed's place on the home page: the continue-watching, recommendations and community rows fill
/// it once the feed is loaded; until then it greets the member.
Item {
    id: root

    objectName: "homeFeed"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 12

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "home"
            size: 56
            color: Theme.withAlpha(Theme.onSurface, 0.35)
        }
        AppLabel {
            objectName: "homeFeedTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: S.menuHome
            font.pixelSize: 22
            font.weight: Font.Bold
        }
        AppLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: S.appName
            color: Theme.withAlpha(Theme.onSurface, 0.6)
        }
    }
}
