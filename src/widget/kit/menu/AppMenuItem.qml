import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// A menu entry 48 px high: optional flag, the text (one line), a check mark when `current`, tinted
/// magenta when `current` and `tintCurrent`.
MenuItem {
    id: root

    /// This entry is the current value.
    property bool current: false
    /// Tint the current entry instead of marking it with a check.
    property bool tintCurrent: true
    /// Optional flag emoji before the text.
    property string flag: ""
    /// Optional 18-px icon before the text (a name of the icon set).
    property string iconName: ""

    implicitHeight: 48
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: true

    contentItem: RowLayout {
        spacing: 8

        AppIcon {
            visible: root.iconName !== ""
            name: root.iconName
            size: 18
            color: Theme.onSurface
        }

        AppLabel {
            visible: root.flag !== ""
            text: root.flag
            font.pixelSize: 18
        }

        AppLabel {
            Layout.fillWidth: true
            text: root.text
            font.pixelSize: 16
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        AppIcon {
            visible: root.current && !root.tintCurrent
            name: "check"
            size: 18
            color: Theme.secondary
        }
    }

    background: Item {
        implicitWidth: 160
        implicitHeight: 48

        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            radius: Theme.menuRadius
            color: root.current && root.tintCurrent ? Theme.menuSelectedColor
                   : root.highlighted || root.hovered ? Theme.withAlpha(Theme.hoverColor, 0.5) : "transparent"
        }
    }
}
