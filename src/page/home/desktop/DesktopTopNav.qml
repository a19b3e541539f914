import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// The wide layout's app-bar title: the brand, then the Library, Social and Tickets menus in a row that
/// scrolls sideways when the bar is short of room.
RowLayout {
    id: root

    required property HomeShell shell

    spacing: 20

    HomeBrand {
        objectName: "homeDesktopBrand"
        nameSize: 30
        onClicked: root.shell.goDesktopMain(0)
    }

    Flickable {
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: triggers.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Row {
            id: triggers

            height: parent.height
            spacing: 4

            DesktopNavTrigger {
                objectName: "desktopLibraryTrigger"
                anchors.verticalCenter: parent.verticalCenter
                menus: root.shell.menus
                menu: DesktopHoverMenus.Library
                label: S.menuLibrary
                iconName: "video_library"
                selected: root.shell.desktopLibrarySelected
                onTapped: root.shell.triggerTapped(DesktopHoverMenus.Library)

                DesktopHoverMenu {
                    objectName: "desktopLibraryMenu"
                    menus: root.shell.menus
                    menu: DesktopHoverMenus.Library

                    Repeater {
                        model: root.shell.libraryShortcuts

                        Column {
                            id: shortcut

                            required property var modelData
                            required property int index

                            width: 240

                            DesktopMenuDivider {
                                width: parent.width
                                visible: shortcut.index === 1
                                menus: root.shell.menus
                            }
                            DesktopMenuEntry {
                                objectName: "desktopLibraryEntry_" + shortcut.index
                                width: parent.width
                                menus: root.shell.menus
                                label: S[shortcut.modelData.labelKey]
                                indented: shortcut.modelData.indented
                                onChosen: {
                                    root.shell.menus.closeAll();
                                    root.shell.selectLibraryShortcut(shortcut.index);
                                }
                            }
                        }
                    }
                }
            }

            DesktopNavTrigger {
                objectName: "desktopSocialTrigger"
                anchors.verticalCenter: parent.verticalCenter
                menus: root.shell.menus
                menu: DesktopHoverMenus.Social
                label: S.menuActivity
                iconName: "people"
                iconSize: 16
                selected: root.shell.desktopSocialSelected
                onTapped: root.shell.triggerTapped(DesktopHoverMenus.Social)

                DesktopHoverMenu {
                    objectName: "desktopSocialMenu"
                    menus: root.shell.menus
                    menu: DesktopHoverMenus.Social

                    Repeater {
                        model: root.shell.socialMenuEntries

                        DesktopCommunityMenuEntry {
                            shell: root.shell
                            namePrefix: "desktopSocialEntry_"
                        }
                    }
                }
            }

            DesktopNavTrigger {
                objectName: "desktopTicketsTrigger"
                anchors.verticalCenter: parent.verticalCenter
                menus: root.shell.menus
                menu: DesktopHoverMenus.Tickets
                label: S.menuTickets
                iconName: "ticket"
                selected: root.shell.desktopTicketsSelected
                onTapped: root.shell.triggerTapped(DesktopHoverMenus.Tickets)

                DesktopHoverMenu {
                    objectName: "desktopTicketsMenu"
                    menus: root.shell.menus
                    menu: DesktopHoverMenus.Tickets

                    Repeater {
                        model: root.shell.ticketsMenuEntries

                        DesktopCommunityMenuEntry {
                            shell: root.shell
                            namePrefix: "desktopTicketsEntry_"
                        }
                    }
                }
            }
        }
    }
}
