import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A tappable offer of the ticket pages: a large icon, a title over a subtitle, a chevron, and an optional
/// corner badge standing 4 above the card's top edge (the card then moves down 6 so the badge stays inside
/// the list). While not `enabled` the card ignores taps and keeps its look (its colours are its own, not
/// the style's disabled ones).
Item {
    id: root

    /// First line.
    property string title
    /// Second line.
    property string subtitle
    /// Leading icon name.
    property string iconName: "ticket"
    /// Corner badge; shown only when not blank after trimming, in upper case.
    property string badgeLabel
    /// The badge text shown, empty without a badge.
    readonly property string badgeText: badgeLabel.trim().toUpperCase()
    readonly property bool hasBadge: badgeText !== ""
    /// The card's offset from the top of the item: 6 with a badge.
    readonly property real cardOffset: hasBadge ? 6 : 0

    /// The card was tapped while `enabled`.
    signal tapped

    implicitWidth: 360
    implicitHeight: card.implicitHeight + cardOffset

    Rectangle {
        id: card

        objectName: "ticketOptionCard"
        y: root.cardOffset
        width: root.width
        implicitHeight: content.implicitHeight + 32
        height: implicitHeight
        radius: Theme.radius
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.hoverColor
            opacity: !root.enabled ? 0 : tap.pressed ? 0.6 : hover.hovered ? 0.25 : 0
        }

        RowLayout {
            id: content

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            spacing: 16

            AppIcon {
                name: root.iconName
                size: 40
                color: Theme.secondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                AppLabel {
                    objectName: "ticketOptionTitle"
                    Layout.fillWidth: true
                    text: root.title
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppLabel {
                    objectName: "ticketOptionSubtitle"
                    Layout.fillWidth: true
                    text: root.subtitle
                    color: Theme.withAlpha(Theme.onSurface, 0.75)
                    wrapMode: Text.Wrap
                }
            }
            AppIcon {
                name: "chevron_right"
                color: Theme.withAlpha(Theme.onSurface, 0.5)
            }
        }

        HoverHandler {
            id: hover

            enabled: root.enabled
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: tap

            enabled: root.enabled
            onTapped: root.tapped()
        }
    }

    Rectangle {
        objectName: "ticketOptionBadge"
        visible: root.hasBadge
        anchors.right: card.right
        anchors.rightMargin: 20
        y: card.y - 4
        z: 1
        width: badgeLabelText.implicitWidth + 16
        height: badgeLabelText.implicitHeight + 4
        radius: height / 2
        color: Theme.secondary

        AppLabel {
            id: badgeLabelText

            anchors.centerIn: parent
            text: root.badgeText
            color: Theme.onSecondary
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 0.6
        }
    }
}
