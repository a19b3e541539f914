import QtQuick
import QtQuick.Controls
import Reelmonde.Pages.Settings
import Reelmonde.I18n
import Reelmonde.Widgets

/// "My content": the member's media servers with their live status. Edits nothing; closing it gives no
/// result to the page that opened it.
Page {
    id: root

    objectName: "mediaSettingsPage"
    title: S.mediaSettingsTitle
    background: Rectangle {
        color: Theme.surface
    }
    header: UserSectionAppBar {
        title: root.title
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Item {
            width: scroller.availableWidth
            implicitHeight: section.implicitHeight + 16

            MediaNasSettingsSection {
                id: section

                width: Math.min(parent.width - 16, 900)
                x: (parent.width - width) / 2
                y: 8
            }
        }
    }
}
