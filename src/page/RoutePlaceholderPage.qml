import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

// The plain page of a route whose own page comes later: names the route and shows what it received. The
// settings row keeps language and theme within reach on every page.
Page {
    id: root

    /// The route's path pattern, e.g. "/library/:id".
    required property string routePattern
    /// The location that opened the page.
    required property string routeLocation
    /// The properties the route gives its page.
    required property var routeProperties

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                text: "\u2190"
                visible: AppRouter.canGoBack
                onClicked: AppNavigation.popOrGoHome()
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                text: S.appName
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 12

        Label {
            objectName: "routeName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.routePattern
            font.pixelSize: 28
            font.weight: Font.Bold
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            text: root.routeLocation
            opacity: 0.72
            font.family: "monospace"
        }
        Repeater {
            model: Object.keys(root.routeProperties).map(key => key + ": " + JSON.stringify(root.routeProperties[key]))

            Label {
                required property string modelData

                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: modelData
                opacity: 0.8
            }
        }
        RowSettingsAppAndVersion {
            objectName: "settingsRow"
            Layout.fillWidth: true
            Layout.topMargin: 12
            appVersion: Qt.application.version
            onToggleThemeRequested: ThemeProvider.toggleTheme()
            onVersionRequested: AppNavigation.openVersionChangeLog()
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            Button {
                font.capitalization: Font.MixedCase
                text: S.goToHome
                visible: root.routePattern !== "/home"
                onClicked: AppRouter.go("/home")
            }
            Button {
                font.capitalization: Font.MixedCase
                text: S.signIn
                visible: root.routePattern === "/home"
                onClicked: AppRouter.go("/login")
            }
        }
    }
}
