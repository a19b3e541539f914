import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The entry's classification facts in the info panel, one labelled row each: category with its styles,
/// genres, subgenres, year, countries, duration and studios. A term's value is a link that opens the library
/// filtered by that term (highest rated first). Rows without a value are left out; with none the block takes
/// no room.
ColumnLayout {
    id: root

    /// The entry's detail map.
    required property var detail
    /// The card's year, used when the detail has none.
    property string cardYear
    readonly property LibraryEntryMetadataRows block: blockModel
    readonly property real labelWidth: Math.max(84, Math.min(132, width * 0.26))

    function labelOf(kind) {
        switch (kind) {
        case "category": return S.libraryDetailCategory;
        case "genres": return S.libraryDetailGenres;
        case "subgenres": return S.libraryDetailSubgenres;
        case "year": return S.libraryDetailYear;
        case "country": return S.libraryDetailCountry;
        case "duration": return S.libraryDetailDuration;
        case "studios": return S.libraryDetailStudios;
        }
        return "";
    }

    visible: blockModel.rows.length > 0
    spacing: 0

    LibraryEntryMetadataRows {
        id: blockModel

        detail: root.detail
        cardYear: root.cardYear
    }

    Repeater {
        model: blockModel.rows

        delegate: ColumnLayout {
            id: metadataRow

            required property var modelData
            required property int index

            objectName: "metadataRow_" + modelData.kind
            Layout.fillWidth: true
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                visible: metadataRow.index > 0
                implicitHeight: 1
                color: Theme.withAlpha(Theme.heroBannerText, 0.14)
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                // Label and value share their first baseline: a label in Devanagari stands higher in its line
                // than a Latin value in its own.
                Text {
                    objectName: "metadataLabel"
                    Layout.preferredWidth: root.labelWidth
                    Layout.maximumWidth: root.labelWidth
                    Layout.alignment: Qt.AlignBaseline
                    text: root.labelOf(metadataRow.modelData.kind)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    lineHeight: 1.25
                    color: Theme.heroBannerSecondaryText
                }

                // The plain value, when the row has no items.
                AppValueText {
                    objectName: "metadataText"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBaseline
                    visible: metadataRow.modelData.items.length === 0
                    text: metadataRow.modelData.text
                    wrapMode: Text.Wrap
                    maximumLineCount: metadataRow.modelData.kind === "duration" ? 1 : 3
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    lineHeight: 1.25
                    color: Theme.heroBannerText
                }

                AppValueFlow {
                    id: values

                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBaseline
                    visible: metadataRow.modelData.items.length > 0
                    values: metadataRow.modelData.items.map(item => item.lead + item.text)

                    Repeater {
                        model: metadataRow.modelData.items

                        delegate: Row {
                            required property var modelData
                            required property int index

                            // The " · " between countries has 6 px on each side.
                            readonly property bool dot: modelData.lead === "·"

                            height: Math.max(lead.implicitHeight, value.implicitHeight)
                            layoutDirection: values.layoutDirection
                            baselineOffset: value.y + value.baselineOffset

                            Text {
                                id: lead

                                anchors.verticalCenter: parent.verticalCenter
                                leftPadding: parent.dot ? 6 : 0
                                rightPadding: parent.dot ? 6 : 0
                                visible: text !== ""
                                text: modelData.lead
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                lineHeight: 1.25
                                color: parent.dot ? Theme.heroBannerSecondaryText : Theme.heroBannerText
                            }
                            LibraryEntryLinkText {
                                id: value

                                objectName: "metadataValue_" + parent.index
                                anchors.verticalCenter: parent.verticalCenter
                                // The room beside the label, not the flow's width, which follows the values'.
                                maximumWidth: metadataRow.width - root.labelWidth - 8 - lead.width
                                text: modelData.text
                                lineHeight: 1.25
                                link: Object.keys(modelData.query).length > 0
                                onActivated: AppNavigation.openLibraryBrowse(modelData.query)
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        implicitHeight: 12
    }
}
