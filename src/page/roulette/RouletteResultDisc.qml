import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Roulette

/// One result over the wheel: an almost opaque disc of the wheel's size, lit in the result's colour. Another
/// spin shows a refresh icon and its call; tickets show the amount, "tickets" and the verdict. A tap asks
/// for the disc to go away.
Item {
    id: root

    /// Side of the wheel, which the disc covers and its texts follow.
    property real wheelSide: 300
    /// The result is another spin.
    property bool isRetry: false
    /// Tickets won (negative: lost).
    property int tickets: 0
    /// The disc is the one shown (it fades and shrinks away when false).
    property bool present: false
    /// The result's colour: violet for another spin, green for a win, the error colour for a loss, faded text
    /// for nothing.
    readonly property color resultColor: isRetry ? Theme.rouletteRetryColor
                                                 : tickets >= 1 ? Theme.rouletteWinColor
                                                                : tickets < 0 ? Theme.error
                                                                              : Theme.withAlpha(Theme.onSurface, 0.5)
    readonly property real captionSize: Math.max(10, Math.min(13, 0.048 * wheelSide))

    /// The disc was tapped.
    signal tapped

    width: wheelSide
    height: wheelSide
    opacity: present ? 1 : 0
    scale: present ? 1 : 0.85
    visible: opacity > 0
    z: present ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 300
            easing.type: Easing.OutQuad
        }
    }
    Behavior on scale {
        NumberAnimation {
            duration: 300
            easing.type: Easing.OutQuad
        }
    }

    RouletteGlowItem {
        anchors.centerIn: parent
        width: root.wheelSide + 40
        height: root.wheelSide + 40
        innerRadius: root.wheelSide / width
        color: Theme.withAlpha(root.resultColor, 0.45)
    }

    Rectangle {
        id: disc

        objectName: "rouletteResultDisc"
        anchors.fill: parent
        radius: width / 2
        color: Theme.withAlpha(Theme.surface, 0.96)
        border.width: 2
        border.color: Theme.withAlpha(root.resultColor, 0.6)

        Rectangle {
            // The ink of a press.
            anchors.fill: parent
            radius: width / 2
            color: root.resultColor
            opacity: tapArea.pressed ? 0.12 : 0
        }
    }

    ColumnLayout {
        objectName: "rouletteResultRetry"
        anchors.centerIn: parent
        width: root.wheelSide * 0.74
        visible: root.isRetry
        spacing: 8

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "refresh"
            size: 48
            color: Theme.rouletteRetryColor
        }
        AppLabel {
            objectName: "rouletteResultRetryText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: S.rouletteResultRetry
            color: Theme.rouletteRetryColor
            font.pixelSize: Math.max(14, Math.min(20, 0.05 * root.wheelSide))
            font.weight: Font.Bold
        }
        AppLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: S.rouletteResultRetryTap
            color: Theme.withAlpha(Theme.onSurface, 0.6)
            font.pixelSize: root.captionSize
        }
    }

    ColumnLayout {
        objectName: "rouletteResultTicketsColumn"
        anchors.centerIn: parent
        width: root.wheelSide * 0.74
        visible: !root.isRetry
        spacing: 2

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6

            AppIcon {
                name: "casino"
                size: root.captionSize + 2
                color: Theme.secondary
            }
            AppLabel {
                text: S.rouletteResultTitle
                color: Theme.withAlpha(Theme.onSurface, 0.6)
                font.pixelSize: root.captionSize
            }
        }
        AppLabel {
            objectName: "rouletteResultAmount"
            Layout.alignment: Qt.AlignHCenter
            text: root.tickets >= 1 ? "+" + root.tickets : String(root.tickets)
            color: root.resultColor
            font.pixelSize: Math.max(30, Math.min(56, 0.22 * root.wheelSide))
            font.weight: Font.ExtraBold
            lineHeight: 1.0
        }
        AppLabel {
            Layout.alignment: Qt.AlignHCenter
            text: S.rouletteResultTickets
            color: Theme.withAlpha(Theme.onSurface, 0.6)
            font.pixelSize: root.captionSize
        }
        AppLabel {
            objectName: "rouletteResultVerdict"
            Layout.fillWidth: true
            Layout.topMargin: 6
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.tickets >= 1 ? S.rouletteResultWin : root.tickets < 0 ? S.rouletteResultLose
                                                                            : S.rouletteResultNeutral
            color: root.resultColor
            font.pixelSize: Math.max(11, Math.min(15, 0.057 * root.wheelSide))
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        id: tapArea

        anchors.fill: parent
        enabled: root.present
        containmentMask: QtObject {
            function contains(point: point): bool {
                const r = root.wheelSide / 2;
                return (point.x - r) * (point.x - r) + (point.y - r) * (point.y - r) <= r * r;
            }
        }
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
