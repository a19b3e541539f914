import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The entry's titles in the info panel: the headline with the year as a large heading, "See more" at its
/// right when the entry has alternative titles (it opens the sheet of every title), and the original title
/// under it when it differs.
ColumnLayout {
    id: root

    /// The entry's detail map.
    required property var detail
    /// The entry's card (a LibraryEntry), or null.
    required property var entry
    /// The normalised year ("" for none).
    property string year
    readonly property LibraryEntryTitlesModel titles: titlesModel

    /// Opens the sheet of every title.
    function openAllTitlesSheet() {
        return UiKit.showDraggableAppSheet(allTitlesSheet, S.librarySearchTitle, {
            intrinsicHeight: true,
            style: SheetRequest.Compact,
            localizedTitle: titlesModel.sheetLocalizedTitle,
            originalLine: titlesModel.sheetOriginalLine,
            rows: titlesModel.sheetRows
        });
    }

    visible: titlesModel.hasSection
    spacing: 0

    LibraryEntryTitlesModel {
        id: titlesModel

        detail: root.detail
        entry: root.entry
        year: root.year
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppValueText {
            objectName: "titlesHeadline"
            Layout.fillWidth: true
            text: titlesModel.headline
            wrapMode: Text.Wrap
            font.pixelSize: 24
            font.weight: Font.ExtraBold
            lineHeight: 1.15
            color: Theme.heroBannerText
        }
        AppButton {
            objectName: "titlesSeeMore"
            Layout.alignment: Qt.AlignTop
            visible: titlesModel.hasAlternatives
            variant: "text"
            topPadding: 4
            bottomPadding: 4
            implicitHeight: 32
            text: S.librarySimilarSeeMore
            foregroundOverride: Theme.heroBannerText
            onClicked: root.openAllTitlesSheet()
        }
    }

    AppLabel {
        objectName: "titlesOriginalLine"
        Layout.fillWidth: true
        Layout.topMargin: 6
        visible: text !== ""
        text: titlesModel.originalLine
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: Theme.heroBannerSecondaryText
    }

    Item {
        implicitHeight: 12
    }

    Component {
        id: allTitlesSheet

        LibraryEntryAllTitlesSheetContent {
        }
    }
}
