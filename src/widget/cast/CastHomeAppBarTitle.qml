import QtQuick
import QtQuick.Layouts
import Reelmonde.Cast
import Reelmonde.I18n
import Reelmonde.Widgets

/// The home page's title on the narrow layout: while a cast runs and no player page shows, a banner with the
/// receiver and the title of what is cast, which opens the cast remote; otherwise `child`.
Item {
    id: root

    /// The window is wider than 800 logical pixels (the desktop layout keeps its title).
    property bool isDesktop: false
    /// The title shown when no banner shows.
    property Component child
    /// The banner shows.
    readonly property bool showsBanner: !root.isDesktop && CastService.showGlobalBanner

    implicitWidth: root.showsBanner ? banner.implicitWidth : titleLoader.implicitWidth
    implicitHeight: root.showsBanner ? banner.implicitHeight : titleLoader.implicitHeight

    CastRemoteMenu {
        id: remote
    }

    Loader {
        id: titleLoader

        anchors.fill: parent
        active: !root.showsBanner
        sourceComponent: root.child
    }

    Rectangle {
        id: banner

        objectName: "castHomeBanner"
        visible: root.showsBanner
        anchors.fill: parent
        implicitWidth: bannerRow.implicitWidth + 20
        implicitHeight: Math.max(44, bannerRow.implicitHeight + 8)
        radius: 8
        color: bannerTap.hovered ? Theme.withAlpha(Theme.onPrimary, 0.12) : "transparent"

        HoverHandler {
            id: bannerTap

            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: remote.open()
        }
        RowLayout {
            id: bannerRow

            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            spacing: 8

            AppIcon {
                name: "cast_connected"
                size: 28
                color: Theme.secondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Text {
                    objectName: "castHomeBannerDevice"
                    Layout.fillWidth: true
                    text: S.castPlayingOn(CastService.deviceName)
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.onPrimary
                    font.pixelSize: 16
                    font.weight: Font.ExtraBold
                }
                Text {
                    objectName: "castHomeBannerTitle"
                    visible: CastService.playbackTitle !== ""
                    Layout.fillWidth: true
                    text: CastService.playbackTitle
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.withAlpha(Theme.onPrimary, 0.8)
                    font.pixelSize: 12
                }
            }
            AppIcon {
                name: "expand_more"
                size: 22
                color: Theme.onPrimary
            }
        }
    }
}
