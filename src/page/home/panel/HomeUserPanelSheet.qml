import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// The member panel: it slides in from the right over the home page (pages opened from it stack above
/// it, and it is still open when they close). The header leads to the member's own profile; the entries
/// open the settings, content, import, help and contact pages, log out or leave the application. A tap
/// beside it closes it.
Item {
    id: root

    required property HomeUserPanel panel
    required property HomeShell shell
    readonly property real panelWidth: root.panel.panelWidth(root.width)
    property bool opened: false

    function open() {
        root.shell.focusReleaseRequested();
        root.opened = true;
    }
    function close() {
        root.opened = false;
    }

    objectName: "homeUserPanel"
    visible: sheet.shown > 0
    z: 100

    MouseArea {
        objectName: "homeUserPanelBarrier"
        anchors.fill: parent
        onClicked: root.close()
    }

    Rectangle {
        id: sheet

        objectName: "homeUserPanelSheet"
        width: root.panelWidth
        height: root.height
        // How far it has slid in: 0 hidden, 1 in place; a change of the window's width moves it at once.
        property real shown: root.opened ? 1 : 0

        x: root.width - width * shown
        color: Theme.surface

        Behavior on shown {
            NumberAnimation {
                id: slide

                duration: 300
                easing.type: Easing.InOutQuad
            }
        }

        // A soft shadow along the panel's left edge.
        Rectangle {
            anchors.right: parent.left
            width: 5
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal

                GradientStop {
                    position: 0
                    color: "transparent"
                }
                GradientStop {
                    position: 1
                    color: Theme.withAlpha(Theme.secondary, 0.2)
                }
            }
        }
        // Clicks on the panel stay on it.
        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 16
                color: Theme.primary

                RowLayout {
                    id: header

                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8

                    AbstractButton {
                        objectName: "homeUserPanelHeader"
                        Layout.fillWidth: true
                        implicitHeight: headerRow.implicitHeight + 8
                        hoverEnabled: true
                        background: Rectangle {
                            radius: 8
                            color: parent.hovered ? Theme.withAlpha(Theme.onPrimary, 0.12) : "transparent"
                        }
                        onClicked: {
                            root.close();
                            root.panel.openProfileFromHeader();
                        }

                        RowLayout {
                            id: headerRow

                            anchors.fill: parent
                            anchors.margins: 4
                            spacing: 8

                            UserAvatar {
                                size: 40
                                source: root.panel.member.avatarUrl
                                name: root.panel.member.username
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0

                                AppLabel {
                                    objectName: "homeUserPanelName"
                                    Layout.fillWidth: true
                                    text: root.panel.headerName
                                    color: Theme.onPrimary
                                    font.pixelSize: 20
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                AppLabel {
                                    Layout.fillWidth: true
                                    text: S.showMyProfile
                                    color: Theme.withAlpha(Theme.onPrimary, 0.8)
                                    font.pixelSize: 12
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }

                        HoverHandler {
                            cursorShape: Qt.PointingHandCursor
                        }
                    }
                    ToolButton {
                        objectName: "homeUserPanelClose"
                        contentItem: AppIcon {
                            name: "close"
                            size: 30
                            color: Theme.onPrimary
                        }
                        background: null
                        onClicked: root.close()
                        ToolTip.visible: hovered
                        ToolTip.text: S.buttonClose
                    }
                }
            }

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: entries.implicitHeight + 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: entries

                    y: 4
                    width: parent.width
                    spacing: 0

                    RowSettingsAppAndVersion {
                        Layout.fillWidth: true
                        Layout.margins: 8
                        appVersion: root.panel.appVersion
                        onToggleThemeRequested: ThemeProvider.toggleTheme()
                        onVersionRequested: AppNavigation.openVersionChangeLog()
                    }
                    Item {
                        implicitHeight: 4
                    }
                    MenuSeparator {
                        Layout.fillWidth: true
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelGeneralSettings"
                        iconName: "settings"
                        text: S.generalSettings
                        onClicked: root.panel.openGeneralSettings()
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelAccountSettings"
                        iconName: "person"
                        text: S.accountSettings
                        onClicked: root.panel.openAccountSettings()
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelMediaSettings"
                        iconName: "video_library"
                        text: S.mediaSettingsTitle
                        onClicked: root.panel.openMediaSettings()
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelImportData"
                        iconName: "import_export"
                        text: S.menuImportData
                        onClicked: root.panel.openImportData()
                    }
                    MenuSeparator {
                        Layout.fillWidth: true
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelFaq"
                        iconName: "help"
                        text: S.userSectionFAQs
                        onClicked: root.panel.openFaq()
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelContact"
                        iconName: "support"
                        text: S.userSectionContact
                        onClicked: root.panel.openContact()
                    }
                    MenuSeparator {
                        Layout.fillWidth: true
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelLogout"
                        iconName: "logout"
                        text: S.userSectionSessionClose
                        onClicked: root.panel.logout()
                    }
                    HomeUserPanelEntry {
                        objectName: "homePanelExit"
                        iconName: "close_window"
                        text: S.dialogCloseAppTitle
                        onClicked: root.shell.showExitAppDialog()
                    }
                }
            }
        }
    }
}
