import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The rows of the person or contributor picker; a tap closes the sheet with the row's index.
ColumnLayout {
    id: root

    /// ReelmondeSheetUserRowData rows.
    required property var rows
    /// The sheet this content stands in; set by the sheet.
    property var sheet

    spacing: 0

    Repeater {
        model: root.rows

        ReelmondeSheetUserRow {
            id: row

            required property var modelData
            required property int index

            objectName: "libraryPickRow"
            Layout.fillWidth: true
            userId: modelData.userId
            title: modelData.title
            avatarUrl: modelData.avatarUrl
            subtitle: modelData.subtitle
            trailingText: ""
            trailingBold: false
            onClicked: {
                root.forceActiveFocus();
                if (root.sheet)
                    root.sheet.finish(row.index);
            }
        }
    }
}
