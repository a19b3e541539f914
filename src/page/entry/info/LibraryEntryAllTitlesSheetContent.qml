import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// The sheet of every title of an entry: the title for the interface language, the original title, a divider,
/// then each alternative title with its country's flag (its tooltip names the country). Reads what it shows
/// from the sheet's options, so it outlives the page that opened it.
ColumnLayout {
    id: root

    /// The sheet showing this content (set by the sheet).
    property SheetRequest sheet: null
    readonly property var options: sheet ? sheet.options : ({})
    readonly property string localizedTitle: options.localizedTitle || ""
    readonly property string originalLine: options.originalLine || ""
    readonly property var rows: options.rows || []

    objectName: "allTitlesSheetContent"
    spacing: 0

    AppLabel {
        objectName: "allTitlesLocalized"
        Layout.fillWidth: true
        visible: root.localizedTitle !== ""
        text: root.localizedTitle
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.Medium
    }
    AppLabel {
        objectName: "allTitlesOriginal"
        Layout.fillWidth: true
        Layout.topMargin: root.localizedTitle !== "" ? 6 : 0
        visible: root.originalLine !== ""
        text: root.originalLine
        wrapMode: Text.Wrap
        font.weight: Font.DemiBold
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: 28
        visible: (root.localizedTitle !== "" || root.originalLine !== "") && root.rows.length > 0

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: Theme.cardBorderColor
        }
    }

    Repeater {
        model: root.rows

        delegate: RowLayout {
            required property var modelData

            objectName: "allTitlesRow"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 6

            Text {
                id: flag

                Layout.alignment: Qt.AlignVCenter
                visible: modelData.flag !== ""
                text: modelData.flag
                textFormat: Text.PlainText
                font.pixelSize: 18

                HoverHandler {
                    id: flagHover
                }

                ToolTip.visible: flagHover.hovered
                ToolTip.delay: 400
                ToolTip.text: modelData.countryName
            }
            AppLabel {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: modelData.title
                wrapMode: Text.Wrap
            }
        }
    }
}
