import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// The sort or scope chooser above paged lists: the current label on a compact trigger and a menu of
/// the values with a check mark on the current one.
Item {
    id: root

    /// Tooltip of the button.
    property string tooltip
    /// Current value.
    property string currentValue
    /// Label of the current value.
    property string currentLabel
    /// Values in menu order.
    property var values: []
    /// Label of a value.
    property var labelFor: value => value
    /// Smaller trigger.
    property bool compact: false

    /// A value was chosen.
    signal selected(string value)

    implicitWidth: trigger.implicitWidth
    implicitHeight: trigger.implicitHeight

    ReelmondeCompactMenuTrigger {
        id: trigger

        anchors.fill: parent
        compact: root.compact

        RowLayout {
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: root.compact ? 6 : 8

            AppIcon {
                name: "sort"
                size: root.compact ? 18 : 20
            }

            AppLabel {
                objectName: "sortLabel"
                Layout.fillWidth: true
                text: root.currentLabel
                font.pixelSize: root.compact ? 14 : 16
                elide: Text.ElideRight
            }
        }

        TapHandler {
            onTapped: menu.popup(trigger, 0, trigger.height + 4)
        }

        ToolTip.visible: trigger.hovered && root.tooltip !== "" && !menu.visible
        ToolTip.text: root.tooltip
    }

    AppMenu {
        id: menu

        width: Math.max(trigger.width, 220)

        Repeater {
            model: root.values

            AppMenuItem {
                required property string modelData

                objectName: "sortOption_" + modelData
                text: root.labelFor(modelData)
                current: modelData === root.currentValue
                tintCurrent: false
                onTriggered: root.selected(modelData)
            }
        }
    }
}
