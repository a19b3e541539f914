import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// A choice field in the input style: shows the entry whose value equals `value` and, when clicked, a
/// menu exactly as wide as the field with that entry tinted. Keeps no value: the caller sets `value`
/// after `activated`.
Item {
    id: root

    /// Entries: a list of {value, text}.
    property var items: []
    /// The shown value.
    property var value
    /// Label inside the field while it is empty, above the value otherwise.
    property string label
    /// Opens on click and reports choices (off: drawn at 55 % and inert).
    property bool interactive: true
    /// Largest menu height (0: unbounded).
    property real menuMaxHeight: 0
    /// Tooltip of the field.
    property string tooltip
    /// Index of the entry shown, -1 when none matches.
    readonly property int selectedIndex: {
        for (let i = 0; i < items.length; ++i) {
            if (items[i].value === value)
                return i;
        }
        return -1;
    }
    readonly property color textColor: interactive ? Theme.onSurface : Theme.withAlpha(Theme.onSurface, 0.55)

    /// An entry was chosen (also an empty value).
    signal activated(var value)

    implicitWidth: 240
    implicitHeight: 56

    Rectangle {
        id: field

        anchors.fill: parent
        radius: Theme.radius
        color: Theme.inputFillColor
        border.color: !(root.interactive) ? Theme.inputDisabledBorderColor : Theme.inputBorderColor(true, menu.visible, false)
        border.width: Theme.inputBorderWidth(root.interactive, menu.visible, false)

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 0

            AppLabel {
                visible: root.label !== "" && root.selectedIndex >= 0
                text: root.label
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.inputLabelColor
                Layout.topMargin: 6
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true

                AppLabel {
                    objectName: "dropdownValue"
                    Layout.fillWidth: true
                    text: root.selectedIndex >= 0 ? root.items[root.selectedIndex].text : root.label
                    color: root.selectedIndex >= 0 ? root.textColor : Theme.inputLabelColor
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }

                AppIcon {
                    name: "arrow_drop_down"
                    size: 24
                    color: root.textColor
                }
            }
        }

        TapHandler {
            enabled: root.interactive
            onTapped: {
                root.forceActiveFocus();
                menu.popup(field, 0, 0);
            }
        }

        HoverHandler {
            enabled: root.interactive
            cursorShape: Qt.PointingHandCursor
        }
    }

    ToolTip.visible: root.tooltip !== "" && fieldHover.hovered
    ToolTip.text: root.tooltip

    HoverHandler {
        id: fieldHover
    }

    AppMenu {
        id: menu

        width: field.width
        height: root.menuMaxHeight > 0 ? Math.min(implicitHeight, root.menuMaxHeight) : implicitHeight

        Repeater {
            model: root.items

            AppMenuItem {
                required property var modelData
                required property int index

                objectName: "choice_" + String(modelData.value)
                text: modelData.text
                current: index === root.selectedIndex
                onTriggered: root.activated(modelData.value)
            }
        }
    }
}
