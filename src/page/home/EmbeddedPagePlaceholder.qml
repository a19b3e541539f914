import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// Stands in a home-page slot for a page that has not landed yet: names the page and the arguments it
/// was built with, so its slot, key and restarts can be seen working.
Item {
    id: root

    /// The page's type name, e.g. "MembersListPage".
    required property string pageName
    /// The arguments the page was built with.
    required property var pageArguments

    objectName: "embeddedPagePlaceholder"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 10

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "movie"
            size: 44
            color: Theme.withAlpha(Theme.onSurface, 0.35)
        }
        AppLabel {
            objectName: "embeddedPageName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.pageName
            font.pixelSize: 22
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Repeater {
            model: Object.keys(root.pageArguments).sort().map(key => key + ": " + JSON.stringify(root.pageArguments[key]))

            AppLabel {
                required property string modelData

                objectName: "embeddedPageArgument"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                color: Theme.withAlpha(Theme.onSurface, 0.7)
                font.family: "monospace"
                wrapMode: Text.WrapAnywhere
            }
        }
    }
}
