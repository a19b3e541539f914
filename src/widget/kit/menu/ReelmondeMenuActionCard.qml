import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A large tappable card of the menu pages: icon, title, subtitle and chevron. In fill-height mode
/// it takes the height it is given and drops its subtitle below 88 px.
Rectangle {
    id: root

    /// Icon name.
    property string iconName
    /// Title (one line, scaled down to fit).
    property string title
    /// Subtitle (at most two lines).
    property string subtitle
    /// Take the height given by the parent.
    property bool fillHeight: false
    /// Fill mode with a real height.
    readonly property bool fillMode: fillHeight && height > 0
    /// Fill mode below 88 px.
    readonly property bool tight: fillMode && height < 88
    /// Vertical padding by mode.
    readonly property real verticalPadding: tight ? 8 : fillMode ? 14 : 20

    /// The card was pressed.
    signal clicked

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 2 * verticalPadding
    radius: Theme.radius
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor
    clip: true

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.hoverColor
        opacity: tap.pressed ? 0.6 : hover.hovered ? 0.25 : 0
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: root.verticalPadding
        anchors.bottomMargin: root.verticalPadding
        spacing: 16

        AppIcon {
            name: root.iconName
            size: root.tight ? 32 : 44
            color: Theme.secondary
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: texts.implicitHeight

            ColumnLayout {
                id: texts

                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                scale: Math.min(1, parent.height / Math.max(1, implicitHeight))
                transformOrigin: Item.Left

                AppLabel {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    text: root.title
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                AppLabel {
                    objectName: "cardSubtitle"
                    Layout.fillWidth: true
                    visible: !root.tight
                    text: root.subtitle
                    color: Theme.withAlpha(Theme.onSurface, 0.75)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }

        AppIcon {
            name: "chevron_right"
            color: Theme.withAlpha(Theme.onSurface, 0.5)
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
