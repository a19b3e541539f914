import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// One strip of an entry's neighbours (a saga or collection, or the similar content): the title in bold with
/// "See more" at its right when there is a query listing them all, then the entries' poster tiles in 92 × 184
/// boxes. A tile opens that entry on a new entry page that pages through the strip's entries.
ColumnLayout {
    id: root

    property string title
    /// The library browse query of "See more"; none when empty.
    property var query: ({})
    /// The strip's entries (LibraryEntry cards).
    property var entries: []
    readonly property LibraryHorizontalMediaStrip strip: mediaStrip

    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppLabel {
            objectName: "neighbourStripTitle"
            Layout.fillWidth: true
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 15
            font.bold: true
        }
        AppButton {
            objectName: "neighbourStripSeeMore"
            visible: Object.keys(root.query).length > 0
            variant: "text"
            topPadding: 4
            bottomPadding: 4
            implicitHeight: 32
            text: S.librarySimilarSeeMore
            onClicked: AppNavigation.openLibraryBrowse(root.query)
        }
    }

    LibraryHorizontalMediaStrip {
        id: mediaStrip

        objectName: "neighbourStrip"
        Layout.fillWidth: true
        itemWidth: 92
        itemHeight: 184
        model: root.entries

        delegate: LibraryCompactGridTile {
            required property int index
            required property var modelData

            objectName: "neighbourTile_" + index
            width: mediaStrip.itemWidth
            height: mediaStrip.itemHeight
            entry: modelData
            showAporteInfo: true
            onTapped: {
                const properties = LibraryBrowseLinks.neighbourEntryPage(root.entries, index);
                if (properties.entry !== undefined)
                    AppNavigation.openLibraryResult(properties);
            }
        }
    }
}
