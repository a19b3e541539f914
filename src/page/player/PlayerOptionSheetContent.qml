import QtQuick
import QtQuick.Layouts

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
            id: tile

            required property var modelData
            required property int index

            objectName: "playerOption"
            Layout.fillWidth: true
            text: tile.modelData.label
            selected: tile.modelData.selected
            onClicked: {
                root.chosen(tile.index);
                if (root.sheet)
                    root.sheet.finish(undefined);
            }
        }
    }
}
