import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A counter link of a profile's follow and block rows: an icon, the count in bold (or "— " while it is not
/// known) and the label; without a count only the label. Greyed and inert while disabled.
Item {
    id: root

    /// Icon name.
    property string iconName
    /// The label after the count.
    property string label
    /// The count, or null while not known.
    property var count: null
    /// False for a link without a count (soulmates).
    property bool counted: true
    /// Colour of the link while enabled.
    property color color: Theme.secondary

    /// The link was tapped.
    signal clicked

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 34
    opacity: enabled ? 1 : 0.38

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.hoverColor
        opacity: hover.hovered && root.enabled ? 0.35 : 0
    }

    RowLayout {
        id: row

        anchors.centerIn: parent
        spacing: 6

        AppIcon {
            name: root.iconName
            size: 18
            color: root.enabled ? root.color : Theme.onSurface
        }
        // The count and the label share a baseline, whatever the script's line height.
        AppLabel {
            visible: root.counted
            Layout.alignment: Qt.AlignBaseline
            text: root.count === null || root.count === undefined ? "— " : root.count + " "
            font.weight: Font.Bold
            color: root.enabled ? root.color : Theme.onSurface
        }
        AppLabel {
            Layout.alignment: Qt.AlignBaseline
            text: root.label
            color: root.enabled ? root.color : Theme.onSurface
        }
    }

    HoverHandler {
        id: hover

        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // Takes the press, so that the cover behind the header does not open as well.
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        enabled: root.enabled
        onTapped: root.clicked()
    }
}
