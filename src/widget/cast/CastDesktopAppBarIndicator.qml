import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Cast
import Reelmonde.I18n
import Reelmonde.Widgets

/// Among the home page's desktop app-bar actions: while a cast runs and no player page shows, the
/// receiver and the title of what is cast, which open the cast remote, followed by a thin divider;
/// otherwise nothing.
Item {
    id: root

    visible: CastService.showGlobalBanner
    implicitWidth: visible ? row.implicitWidth : 0
    implicitHeight: visible ? Math.max(40, row.implicitHeight) : 0

    CastRemoteMenu {
        id: remote
    }

    RowLayout {
        id: row

        anchors.fill: parent
        spacing: 8

        Rectangle {
            objectName: "castDesktopIndicator"
            Layout.fillHeight: true
            implicitWidth: content.implicitWidth + 16
            radius: 8
            color: hover.hovered ? Theme.withAlpha(Theme.onPrimary, 0.12) : "transparent"
            ToolTip.visible: hover.hovered
            ToolTip.text: S.castPlayingOn(CastService.deviceName)
            ToolTip.delay: 600

            HoverHandler {
                id: hover

                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: remote.open()
            }
            RowLayout {
                id: content

                anchors.centerIn: parent
                spacing: 8

                AppIcon {
                    name: "cast_connected"
                    size: 22
                    color: Theme.secondary
                }
                ColumnLayout {
                    Layout.maximumWidth: 240
                    spacing: 0

                    Text {
                        Layout.maximumWidth: 240
                        text: S.castPlayingOn(CastService.deviceName)
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: Theme.onPrimary
                        font.pixelSize: 13
                        font.weight: Font.Bold
                    }
                    Text {
                        visible: CastService.playbackTitle !== ""
                        Layout.maximumWidth: 240
                        text: CastService.playbackTitle
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: Theme.withAlpha(Theme.onPrimary, 0.8)
                        font.pixelSize: 11
                    }
                }
                AppIcon {
                    name: "expand_more"
                    size: 20
                    color: Theme.onPrimary
                }
            }
        }
        Rectangle {
            implicitWidth: 1
            implicitHeight: 24
            color: Theme.withAlpha(Theme.onPrimary, 0.3)
        }
    }
}
