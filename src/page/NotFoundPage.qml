import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

// Shown for a path that matches no route, or after too many redirects.
Page {
    id: root

    /// The path that matched no route.
    required property string path
    /// The logo's picture; replaceable so that its fallback can be seen.
    property url logoSource: "qrc:/reelmonde/assets/logo.png"
    readonly property bool signedIn: AppSession.signedIn

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 48, 420)
            x: (parent.width - width) / 2
            spacing: 0

            Item { Layout.preferredHeight: 32 }
            ReelmondeLogo {
                objectName: "notFoundLogo"
                Layout.alignment: Qt.AlignHCenter
                logoWidth: 120
                source: root.logoSource
                fallback: Label {
                    objectName: "notFoundLogoFallback"
                    text: S.appName
                    font.pixelSize: 28
                    font.weight: Font.Bold
                }
            }
            Label {
                Layout.topMargin: 28
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "404"
                color: root.Material.accentColor
                font.pixelSize: 57
                font.weight: Font.ExtraBold
                font.letterSpacing: -1
                lineHeight: 1.0
            }
            Label {
                Layout.topMargin: 20
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: S.errorApiNotFound
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                Layout.topMargin: 12
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: S.routeNotFoundHint
                opacity: 0.72
            }
            Rectangle {
                Layout.topMargin: 20
                Layout.fillWidth: true
                implicitHeight: pathLabel.implicitHeight + 20
                radius: 12
                color: Qt.alpha(root.Material.accentColor, 0.12)
                border.width: 1
                border.color: Qt.alpha(root.Material.foreground, 0.2)

                Label {
                    id: pathLabel

                    objectName: "notFoundPath"
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    anchors.topMargin: 10
                    anchors.bottomMargin: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: root.path.trim().length > 0 ? root.path.trim() : "/"
                    font.family: "monospace"
                    font.pixelSize: 12
                    opacity: 0.9
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    wrapMode: Text.WrapAnywhere
                }
            }
            Button {
                objectName: "notFoundMainButton"
                font.capitalization: Font.MixedCase
                Layout.topMargin: 28
                Layout.fillWidth: true
                highlighted: true
                icon.source: "qrc:/reelmonde/icons/home.svg"
                text: root.signedIn ? S.goToHome : S.signIn
                onClicked: AppRouter.go(AppSession.signedIn ? AppRoutes.home : AppRoutes.login)
            }
            // The kit's button, whose back arrow turns round in a mirrored window.
            AppButton {
                objectName: "notFoundBackButton"
                Layout.topMargin: 12
                Layout.fillWidth: true
                visible: AppRouter.canGoBack
                variant: "text"
                iconName: "nav_back"
                text: S.back
                onClicked: AppRouter.pop()
            }
            Item { Layout.preferredHeight: 32 }
        }
    }
}
