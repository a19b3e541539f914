import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Import
import Reelmonde.Import

/// Brings a member's film history from another service: choose the source, drop or pick the export file,
/// watch the rows being matched, correct the matches, apply, and read the site's counts. The back action
/// closes the page only in idle; elsewhere it cancels, resets, or (while the post runs) waits for its answer.
Page {
    id: root

    /// The page's state.
    readonly property alias controller: importer
    /// Where the import stands (ImportTypes.Stage) and the counts of the finished import (read by the
    /// end-to-end walk).
    readonly property int stage: importer.stage
    readonly property int imported: importer.imported
    readonly property int updated: importer.updated
    readonly property int skipped: importer.skipped
    /// The review screen's row list while it is shown (tests count its tiles), else null.
    readonly property ListView rowList: reviewLoader.item ? (reviewLoader.item as ImportReviewScreen).rowList : null
    /// The open manual search sheet, or null.
    property SheetRequest searchSheet: null
    readonly property bool wide: width > 760

    /// The back action (app-bar arrow, mouse Back button): an open search sheet closes first.
    function requestBack() {
        if (root.searchSheet) {
            root.searchSheet.dismiss();
            return;
        }
        if (importer.goBack())
            AppNavigation.popOrGoHome();
    }

    /// Asks for an export file of the selected source and loads it.
    function pickFile() {
        const request = UiKit.pickFile(importer.fileExtensions, S.letterboxdSelectFile);
        request.finished.connect(path => {
            if (typeof path === "string" && path !== "")
                importer.loadPath(path);
            request.release();
        });
    }

    /// Opens the manual search for row `row` of the file; a picked entry becomes its match.
    function openSearchSheet(row, title, year) {
        const request = UiKit.showDraggableAppSheet(searchSheetContent, S.librarySearchHint, {
            initialChildSize: 0.75,
            minChildSize: 0.45,
            rowTitle: title,
            rowYear: year
        });
        root.searchSheet = request;
        request.finished.connect(entry => {
            if (root.searchSheet === request)
                root.searchSheet = null;
            if (entry)
                importer.chooseEntry(row, entry);
        });
    }

    objectName: "importDataPage"
    title: S.menuImportData
    background: Rectangle {
        color: Theme.surface
    }
    Keys.onBackPressed: event => {
        event.accepted = true;
        root.requestBack();
    }
    Component.onDestruction: {
        const request = root.searchSheet;
        root.searchSheet = null;
        if (request)
            request.dismiss();
    }

    ImportDataController {
        id: importer

        objectName: "importDataController"
        languageCode: LanguageProvider.currentLanguage
    }

    Component {
        id: searchSheetContent

        ImportSearchSheet {}
    }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle {
            color: Theme.surface

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.cardBorderColor
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 16
            spacing: 4

            AppButton {
                objectName: "appBarBack"
                visible: AppRouter.canGoBack
                variant: "text"
                iconName: "nav_back"
                foregroundOverride: Theme.onSurface
                onClicked: root.requestBack()
            }
            AppLabel {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                Layout.leftMargin: AppRouter.canGoBack ? 4 : 12
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
        }
    }

    // The whole page takes dropped files, in idle only.
    DropArea {
        objectName: "importDropTarget"
        anchors.fill: parent
        enabled: importer.stage === ImportTypes.Idle
        onEntered: drag => {
            drag.accept(Qt.CopyAction);
            importer.dragEntered();
        }
        onExited: importer.dragLeft()
        onDropped: drop => {
            drop.accept(Qt.CopyAction);
            importer.drop(drop.urls);
        }
    }

    ImportIdleScreen {
        anchors.fill: parent
        visible: importer.stage === ImportTypes.Idle
        controller: importer
        onPickRequested: root.pickFile()
    }

    Loader {
        id: reviewLoader

        anchors.fill: parent
        active: importer.stage === ImportTypes.Processing || importer.stage === ImportTypes.Review
                || importer.stage === ImportTypes.Importing
        sourceComponent: ImportReviewScreen {
            controller: importer
            onSearchRequested: (row, title, year) => root.openSearchSheet(row, title, year)
        }
    }

    Item {
        anchors.fill: parent
        visible: importer.stage === ImportTypes.Done

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 560)
            spacing: 24

            EmptyDataWidget {
                objectName: "importDoneView"
                Layout.fillWidth: true
                iconName: "check_circle"
                title: S.letterboxdDoneTitle
                subtitle: S.letterboxdDoneAdded(importer.listName, importer.imported) + "\n"
                          + S.letterboxdDoneSkipped(importer.skipped) + "\n" + S.letterboxdDoneUpdated(importer.updated)
            }
            AppButton {
                objectName: "importDoneBack"
                Layout.fillWidth: true
                text: S.back
                onClicked: AppNavigation.popOrGoHome()
            }
        }
    }
}
