import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// One member in a sheet list: picture, name, optional second line and trailing value. Tappable only
/// for a member id of 1 or more.
Item {
    id: root

    required property int userId
    required property string title
    required property string avatarUrl
    required property string subtitle
    required property string trailingText
    required property bool trailingBold
    /// The row reacts to taps.
    readonly property bool tappable: userId >= 1

    /// The row was tapped.
    signal clicked

    implicitWidth: 320
    implicitHeight: Math.max(52, row.implicitHeight + 12)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.hoverColor
        opacity: tap.pressed ? 0.6 : hover.hovered ? 0.25 : 0
        visible: root.tappable
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 12

        UserAvatar {
            size: 40
            source: root.avatarUrl
            name: root.title.trim() === "" ? "?" : root.title
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            AppLabel {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: root.title
                font.pixelSize: 16
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            AppLabel {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                text: root.subtitle
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        AppLabel {
            Layout.leftMargin: -4
            visible: root.trailingText !== ""
            text: root.trailingText
            font.pixelSize: 16
            font.weight: root.trailingBold ? Font.Bold : Font.Medium
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    HoverHandler {
        id: hover

        enabled: root.tappable
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        id: tap

        enabled: root.tappable
        onTapped: root.clicked()
    }
}
