import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The brand of the home app bar: the logo (the film icon when it cannot be loaded) and the
/// application's name, as one rounded clickable area.
Item {
    id: root

    /// Size of the name: 22 on the narrow layout, 30 on the wide one.
    property real nameSize: 22
    /// The logo's picture; replaceable so the fallback can be seen.
    property url logoSource: "qrc:/reelmonde/assets/logo.png"

    signal clicked

    implicitWidth: row.implicitWidth + 8
    implicitHeight: 50

    FontLoader {
        id: brandFont

        source: "qrc:/reelmonde/assets/fonts/Nunito-ExtraBold.ttf"
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.withAlpha(Theme.onPrimary, tap.pressed ? 0.16 : hover.hovered ? 0.08 : 0)
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 8

        Image {
            id: logo

            objectName: "homeBrandLogo"
            visible: status !== Image.Error
            Layout.preferredHeight: 50
            Layout.preferredWidth: status === Image.Ready ? 50 * implicitWidth / Math.max(1, implicitHeight) : 50
            source: root.logoSource
            sourceSize.height: 100
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        AppIcon {
            objectName: "homeBrandFallback"
            visible: logo.status === Image.Error
            name: "movie"
            size: 40
            color: Theme.onPrimary
        }
        AppLabel {
            objectName: "homeBrandName"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: S.appName
            color: Theme.onPrimary
            font.family: brandFont.status === FontLoader.Ready ? brandFont.font.family : Qt.application.font.family
            font.pixelSize: root.nameSize
            font.weight: Font.ExtraBold
            font.letterSpacing: -0.4
            elide: Text.ElideRight
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap

        onTapped: root.clicked()
    }
}
