import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Reelmonde.Widgets

// The three playing-on-TV indicators where their pages place them: the narrow home bar's title, the desktop
// home bar's actions and the library bar's action.
ApplicationWindow {
    id: root

    width: 1200
    height: 640
    visible: true
    color: Theme.surface
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.secondary

    ColumnLayout {
        anchors.fill: parent
        spacing: 24

        // The narrow home layout: the banner replaces the title.
        Rectangle {
            objectName: "narrowBar"
            Layout.preferredWidth: Math.min(root.width, 500)
            Layout.preferredHeight: 56
            color: Theme.primary

            CastHomeAppBarTitle {
                objectName: "homeTitle"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                isDesktop: false
                child: Text {
                    objectName: "homeTitleText"
                    text: "Reelmonde"
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.onPrimary
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
            }
        }
        // The desktop home layout: the title stays, the indicator stands among the actions.
        Rectangle {
            objectName: "desktopBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: Theme.primary

            CastHomeAppBarTitle {
                objectName: "desktopTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 16
                width: 220
                height: 44
                isDesktop: true
                child: Text {
                    objectName: "desktopTitleText"
                    text: "Reelmonde"
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.onPrimary
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
            }
            RowLayout {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.rightMargin: 12
                spacing: 8

                CastDesktopAppBarIndicator {
                }
                AppIcon {
                    name: "notifications"
                    color: Theme.onPrimary
                }
            }
        }
        // The library page's bar.
        Rectangle {
            objectName: "libraryBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: Theme.primary

            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 16
                text: "Library"
                color: Theme.onPrimary
                font.pixelSize: 20
            }
            CastAppBarMenuButton {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.rightMargin: 12
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    OverlayHost {}
}
