import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Roulette

/// The wheel's centre control: a disc in the primary colour, edged and lit in the secondary one, whose bold
/// label reads "..." while a spin runs, else the motion's hint in the secondary colour, else "SPIN"; a change
/// of label cross-fades over 250 ms. It takes taps only while `takesTaps`.
Item {
    id: root

    /// Diameter of the disc.
    property real diameter: 100
    /// Side of the wheel, which the label's size follows.
    property real wheelSide: 300
    /// A spin is under way.
    property bool spinning: false
    /// The hint shown in place of "SPIN"; empty for none.
    property string hint: ""
    /// The control is live (the wheel is open and not spinning).
    property bool takesTaps: false
    /// The day's spin is spent: the whole disc reads dimmed with the wheel, not only its label. It stays
    /// opaque (muted towards the surface), so the wheel does not show through it.
    property bool spent: false
    /// What the label says now: "busy" ("..."), "hint" or "spin" ("SPIN").
    readonly property string labelRole: spinning ? "busy" : hint !== "" ? "hint" : "spin"
    /// Which of the two labels is in front; the other fades out.
    property bool _firstInFront: true

    /// The disc was tapped while live.
    signal tapped

    // A colour of the disc, muted towards the surface once the day's spin is spent.
    function muted(colour) {
        return root.spent ? Theme.mutedTowardsSurface(colour, 0.6) : colour;
    }

    function _textOf(role, hintText) {
        return role === "busy" ? "..." : role === "hint" ? hintText : S.rouletteSpinHint;
    }

    // The coming label takes the new text; the leaving one keeps its own while it fades.
    function _crossFade() {
        const coming = root._firstInFront ? second : first;
        coming.hintText = root.hint;
        coming.role = root.labelRole;
        root._firstInFront = !root._firstInFront;
    }

    objectName: "rouletteCenter"
    width: diameter
    height: diameter
    onLabelRoleChanged: _crossFade()

    RouletteGlowItem {
        anchors.centerIn: parent
        width: root.diameter * 1.4
        height: root.diameter * 1.4
        innerRadius: 1 / 1.4
        color: Theme.withAlpha(Theme.secondary, 0.45)
        opacity: root.spent ? 0.4 : 1
    }

    Rectangle {
        id: disc

        anchors.fill: parent
        radius: width / 2
        color: root.muted(Theme.primary)
        border.width: Math.max(2, root.diameter * 0.035)
        border.color: root.muted(Theme.secondary)

        Rectangle {
            // The ink of a press: a circle that spreads over the disc.
            anchors.centerIn: parent
            width: tapArea.pressed ? parent.width : parent.width * 0.4
            height: width
            radius: width / 2
            color: Theme.onPrimary
            opacity: tapArea.pressed ? 0.18 : 0

            Behavior on width {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.OutQuad
                }
            }
            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                }
            }
        }
    }

    Item {
        // An inert control (loading, or the day's spin spent) reads dimmed; a spin's "..." does not.
        anchors.fill: parent
        opacity: root.takesTaps || root.spinning ? 1 : 0.6

        AppLabel {
            id: first

            property string role: "spin"
            property string hintText

            objectName: root._firstInFront ? "rouletteCenterLabel" : "rouletteCenterLabelLeaving"
            anchors.centerIn: parent
            width: root.diameter * 0.8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            text: root._textOf(role, hintText)
            color: role === "hint" ? Theme.secondary : Theme.onPrimary
            font.pixelSize: Math.max(13, Math.min(24, root.wheelSide * 0.058))
            font.weight: Font.Bold
            opacity: root._firstInFront ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 250
                }
            }
        }
        AppLabel {
            id: second

            property string role: "spin"
            property string hintText

            objectName: root._firstInFront ? "rouletteCenterLabelLeaving" : "rouletteCenterLabel"
            anchors.centerIn: parent
            width: first.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            text: root._textOf(role, hintText)
            color: role === "hint" ? Theme.secondary : Theme.onPrimary
            font: first.font
            opacity: root._firstInFront ? 0 : 1

            Behavior on opacity {
                NumberAnimation {
                    duration: 250
                }
            }
        }
    }

    MouseArea {
        id: tapArea

        objectName: "rouletteCenterTap"
        anchors.fill: parent
        enabled: root.takesTaps
        cursorShape: root.takesTaps ? Qt.PointingHandCursor : Qt.ArrowCursor
        // Only inside the disc.
        containmentMask: QtObject {
            function contains(point: point): bool {
                const r = root.diameter / 2;
                return (point.x - r) * (point.x - r) + (point.y - r) * (point.y - r) <= r * r;
            }
        }
        onClicked: root.tapped()
    }
}
