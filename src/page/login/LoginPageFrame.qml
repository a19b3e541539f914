import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The frame of the sign-in pages: a scrollable, centred column at most 500 px wide (a card on wide
/// windows) with the settings row and the logo on top, and the floating support button that opens the
/// contact page above the page.
Page {
    id: root

    /// The page's fields and buttons, below the logo.
    default property alias content: column.data
    /// Version text of the settings row.
    property string appVersion
    /// Logo picture; replaceable so the fallback can be shown.
    property alias logoSource: logo.source
    readonly property bool wide: width >= 640

    background: Rectangle {
        color: Theme.surface

        TapHandler {
            onTapped: root.forceActiveFocus()
        }
    }
    focus: true
    Keys.onBackPressed: event => event.accepted = true

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: body

            readonly property real margin: root.wide ? 32 : 16
            // Room under the column so that its last button can scroll clear of the support button.
            readonly property real supportRoom: supportButton.height + 2 * supportButton.anchors.margins

            width: scroller.width
            height: Math.max(scroller.height, card.height + margin + supportRoom)

            TapHandler {
                onTapped: root.forceActiveFocus()
            }

            Rectangle {
                id: card

                objectName: "card"
                readonly property real inset: root.wide ? 32 : 0

                x: Math.round((parent.width - width) / 2)
                y: Math.max(body.margin, Math.round((body.height - body.supportRoom - height) / 2))
                width: Math.min(parent.width - 32, 500 + 2 * inset)
                height: column.implicitHeight + 2 * inset
                radius: Theme.panelRadius
                color: root.wide ? Theme.cardColor : "transparent"
                border.width: root.wide ? 1 : 0
                border.color: Theme.cardBorderColor

                ColumnLayout {
                    id: column

                    x: card.inset
                    y: card.inset
                    width: card.width - 2 * card.inset
                    spacing: 14

                    RowSettingsAppAndVersion {
                        objectName: "settingsRow"
                        Layout.fillWidth: true
                        appVersion: root.appVersion
                        onToggleThemeRequested: ThemeProvider.toggleTheme()
                        onVersionRequested: AppNavigation.openVersionChangeLog()
                    }
                    LoginLogo {
                        id: logo

                        objectName: "logo"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 4
                        Layout.bottomMargin: 8
                    }
                }
            }
        }
    }

    AppButton {
        id: supportButton

        objectName: "supportButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        // Above the snack bar while one is shown, which would cover it otherwise.
        anchors.bottomMargin: 16 + UiKit.snackBar.coveredHeight
        Behavior on anchors.bottomMargin {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        width: 56
        height: 56
        iconName: "support"
        iconSize: 30
        ToolTip.visible: hovered
        ToolTip.text: S.userSectionContact
        Accessible.name: S.userSectionContact
        onClicked: AppNavigation.openContactPage()
    }
}
