import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The body of a player choice sheet: one tile per option ({label, selected}), stretched to the sheet's
/// width. A tap reports the option and closes the sheet.
ColumnLayout {
    id: root

    /// The options, in their order.
    property var options: []
    /// The open sheet (set by the sheet).
    property var sheet

    /// The option at `index` was tapped.
    signal chosen(int index)

    spacing: 0

    Repeater {
        model: root.options

        PlayerOptionTile {
            required property var modelData
            required property int index

            objectName: "playerOption"
            Layout.fillWidth: true
            text: modelData.label
            selected: modelData.selected
            onClicked: {
                root.chosen(index);
                if (root.sheet)
                    root.sheet.finish(undefined);
            }
        }
    }
}
