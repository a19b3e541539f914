import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One member below the leaderboard's podium: the place, the picture, the name with the rank and the
/// measured amount in a pill. The viewer's own row is outlined; the whole card opens the member's profile.
Item {
    id: root

    required property int entryIndex
    required property string rankText
    required property string valueText
    required property string displayName
    required property string avatarUrl
    required property string rankName
    required property bool isViewer
    required property bool accentRank
    /// The leaderboard's accent colour.
    property color accent: Theme.statsAccentColor

    /// The card was tapped; `index` is the row's place among the loaded rows.
    signal tapped(int index)

    implicitHeight: card.height + 8

    Rectangle {
        id: card

        objectName: "rankingRow"
        width: root.width
        height: content.implicitHeight + 20
        radius: 12
        color: Theme.cardColor
        border.width: root.isViewer ? 1.5 : 1
        border.color: root.isViewer ? root.accent : Theme.cardBorderColor
        antialiasing: true

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: tap.hovered
            color: Theme.withAlpha(Theme.onSurface, 0.04)
        }

        RowLayout {
            id: content

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            spacing: 0

            AppLabel {
                objectName: "rankingRowPlace"
                Layout.preferredWidth: 36
                text: root.rankText
                font.bold: true
                color: root.accentRank ? root.accent : Theme.onSurfaceVariant
                elide: Text.ElideRight
            }

            UserAvatar {
                size: 44
                source: root.avatarUrl
                name: root.displayName
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 8
                spacing: 2

                AppLabel {
                    objectName: "rankingRowName"
                    Layout.fillWidth: true
                    text: root.displayName
                    followsWindowDirection: false
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                AppLabel {
                    Layout.fillWidth: true
                    visible: root.rankName !== ""
                    text: root.rankName
                    color: Theme.onSurfaceVariant
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Rectangle {
                objectName: "rankingRowValue"
                implicitWidth: valueLabel.implicitWidth + 20
                implicitHeight: valueLabel.implicitHeight + 12
                radius: 20
                color: Theme.withAlpha(Theme.primary, 0.12)

                AppLabel {
                    id: valueLabel

                    anchors.centerIn: parent
                    text: root.valueText
                    font.bold: true
                    color: root.accent
                }
            }
        }

        HoverHandler {
            id: tap

            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: root.tapped(root.entryIndex)
        }
    }
}
