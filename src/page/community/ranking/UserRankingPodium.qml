import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The first two or three members of the leaderboard on steps: second, first and third from the start
/// edge (second and first of two, the first in two shares of the width), each with a medal on the picture,
/// the name and the amount; the first place stands highest.
Rectangle {
    id: root

    /// The slots from the start edge: {index, rank, value, displayName, avatarUrl, step, share, medalColor,
    /// first}.
    property var slots: []
    /// The leaderboard's accent colour.
    property color accent: Theme.statsAccentColor

    /// A slot was tapped; `index` is its member's place among the loaded rows.
    signal tapped(int index)

    implicitHeight: steps.implicitHeight + 32
    radius: 12
    antialiasing: true
    gradient: Gradient {
        GradientStop {
            position: 0
            color: Theme.withAlpha(Theme.primary, 0.08)
        }
        GradientStop {
            position: 1
            color: Theme.surface
        }
    }

    RowLayout {
        id: steps

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 0

        Repeater {
            model: root.slots

            delegate: Item {
                id: slot

                required property var modelData

                objectName: "podiumSlot"
                Layout.fillWidth: true
                Layout.preferredWidth: slot.modelData.share
                Layout.alignment: Qt.AlignBottom
                implicitHeight: column.implicitHeight + 8

                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: slotHover.hovered ? Theme.withAlpha(Theme.onSurface, 0.05) : "transparent"
                }

                ColumnLayout {
                    id: column

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 8
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    spacing: 0

                    Item {
                        readonly property real avatarSize: slot.modelData.first ? 76 : 64

                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: avatarSize
                        implicitHeight: avatarSize

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Theme.surfaceContainerHighest
                        }

                        UserAvatar {
                            anchors.centerIn: parent
                            size: parent.avatarSize
                            source: slot.modelData.avatarUrl
                            name: slot.modelData.displayName
                        }

                        Rectangle {
                            objectName: "podiumMedal"
                            width: 26
                            height: 26
                            radius: 13
                            x: parent.width - width + 2
                            y: parent.height - height + 4
                            color: slot.modelData.medalColor
                            border.width: 2
                            border.color: Theme.surface
                            antialiasing: true

                            AppLabel {
                                anchors.centerIn: parent
                                text: slot.modelData.rank
                                font.bold: true
                                font.pixelSize: 12
                                color: Theme.withAlpha(Theme.shadowColor, 0.87)
                            }
                        }
                    }

                    AppLabel {
                        objectName: "podiumName"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        horizontalAlignment: Text.AlignHCenter
                        text: slot.modelData.displayName
                        followsWindowDirection: false
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    AppLabel {
                        objectName: "podiumValue"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        horizontalAlignment: Text.AlignHCenter
                        text: slot.modelData.value
                        color: root.accent
                        font.bold: true
                        font.pixelSize: 16
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: slot.modelData.step * 12
                    }
                }

                HoverHandler {
                    id: slotHover

                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: root.tapped(slot.modelData.index)
                }
            }
        }
    }
}
