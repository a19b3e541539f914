import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Import
import Reelmonde.Import

/// The import page in processing, review and importing: the progress while rows are matched, the count
/// chips that filter the rows, the conflict hint, the error banner, the row list, the overwrite switch and
/// the bottom button (Cancel, Apply or the running import). Above 760 wide the content stands centred.
Item {
    id: root

    required property ImportDataController controller
    /// The row list (tests count its tiles).
    readonly property alias rowList: list

    readonly property int stage: controller.stage
    readonly property bool processing: stage === ImportTypes.Processing
    readonly property bool reviewing: stage === ImportTypes.Review
    readonly property bool importing: stage === ImportTypes.Importing
    readonly property ImportRowsModel rows: controller.rows
    readonly property real sideMargin: width > 760 ? (width - 720) / 2 : 0
    readonly property var kind: controller.fileKind
    readonly property bool showsOverwrite: reviewing
                                          && (kind === ImportTypes.Ratings || kind === ImportTypes.Reviews)

    /// The manual search was asked for row `row` of the file.
    signal searchRequested(int row, string title, string year)

    objectName: "importReviewScreen"

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 10

        ColumnLayout {
            objectName: "importProgress"
            visible: root.processing
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 6

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 4
                radius: 4
                clip: true
                color: "transparent"

                ReelmondeTopLinearProgress {
                    anchors.fill: parent
                    value: root.controller.total < 1 ? -1 : root.controller.processed / root.controller.total
                }
            }
            AppLabel {
                objectName: "importProgressText"
                Layout.fillWidth: true
                text: S.letterboxdProcessing(root.controller.processed, root.controller.total)
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: Theme.withAlpha(Theme.onSurface, 0.7)
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: chips.implicitHeight

            Flow {
                id: chips

                // As wide as the chips need, so that the lines stand centred.
                readonly property real naturalWidth: {
                    let total = 0;
                    let shown = 0;
                    for (const chip of [allChip, foundChip, conflictChip, notFoundChip, pendingChip]) {
                        if (chip.visible) {
                            total += chip.implicitWidth;
                            ++shown;
                        }
                    }
                    return total + Math.max(0, shown - 1) * spacing;
                }

                objectName: "importChips"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, naturalWidth)
                // Flow has one spacing for both directions: wrapped lines stand 8 apart.
                spacing: 8

                ImportStatChip {
                    id: allChip

                    objectName: "importChipAll"
                    tone: Theme.secondary
                    count: root.controller.total
                    iconName: "select_all"
                    tooltip: S.allLabel
                    selected: root.controller.statusFilter === ImportTypes.AllRows
                    onClicked: root.controller.statusFilter = ImportTypes.AllRows
                }
                ImportStatChip {
                    id: foundChip

                    objectName: "importChipFound"
                    tone: Theme.successColor
                    count: root.rows.foundCount
                    iconName: "check_circle"
                    tooltip: S.letterboxdChipFound(root.rows.foundCount)
                    selected: root.controller.statusFilter === ImportTypes.FoundRows
                    onClicked: root.controller.statusFilter = ImportTypes.FoundRows
                }
                ImportStatChip {
                    id: conflictChip

                    objectName: "importChipConflicts"
                    tone: Theme.warningColor
                    count: root.rows.conflictCount
                    iconName: "warning_outline"
                    tooltip: S.letterboxdChipConflicts(root.rows.conflictCount)
                    selected: root.controller.statusFilter === ImportTypes.MultipleRows
                    onClicked: root.controller.statusFilter = ImportTypes.MultipleRows
                }
                ImportStatChip {
                    id: notFoundChip

                    objectName: "importChipNotFound"
                    tone: Theme.error
                    count: root.rows.notFoundCount
                    iconName: "cancel_outline"
                    tooltip: S.letterboxdChipNotFound(root.rows.notFoundCount)
                    selected: root.controller.statusFilter === ImportTypes.NotFoundRows
                    onClicked: root.controller.statusFilter = ImportTypes.NotFoundRows
                }
                ImportStatChip {
                    id: pendingChip

                    objectName: "importChipPending"
                    visible: root.rows.pendingCount > 0
                    tone: Theme.outline
                    count: root.rows.pendingCount
                    iconName: "hourglass"
                    tooltip: S.letterboxdProcessing(root.controller.processed, root.controller.total)
                    selected: true
                }
            }
        }

        ColumnLayout {
            objectName: "importConflictHint"
            visible: root.reviewing && root.rows.conflictCount > 0
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 2

            AppLabel {
                Layout.fillWidth: true
                text: S.letterboxdConflictHint
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.withAlpha(Theme.onSurface, 0.55)
            }
            AppButton {
                objectName: "importOmitAllConflicts"
                Layout.alignment: Qt.AlignLeft
                variant: "text"
                iconName: "remove_circle_outline"
                iconSize: 18
                text: S.letterboxdOmitAllConflicts(root.rows.conflictCount)
                onClicked: root.controller.omitAllConflicts()
            }
        }

        ImportErrorBanner {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            message: root.controller.error
        }

        ListView {
            id: list

            objectName: "importRowList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            clip: true
            model: root.controller.shownRows
            // Tiles are made for the rows in view and two more on either side.
            cacheBuffer: 224
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: ImportRowTile {
                id: tile

                width: ListView.view.width
                reviewStage: root.reviewing
                onOmitRequested: root.controller.omitRow(root.controller.shownRows.sourceRow(tile.index))
                onRestoreRequested: root.controller.restoreRow(root.controller.shownRows.sourceRow(tile.index))
                onSearchRequested: root.searchRequested(root.controller.shownRows.sourceRow(tile.index), tile.title,
                                                        tile.year)
            }
        }

        Rectangle {
            objectName: "importOverwrite"
            visible: root.showsOverwrite
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: overwriteRow.implicitHeight + 20
            radius: 12
            color: Theme.surfaceContainerHighest

            RowLayout {
                id: overwriteRow

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    AppLabel {
                        Layout.fillWidth: true
                        text: root.kind === ImportTypes.Reviews ? S.letterboxdReviewsOverwrite
                                                                : S.letterboxdRatingsOverwrite
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        font.weight: Font.Medium
                    }
                    AppLabel {
                        Layout.fillWidth: true
                        text: root.kind === ImportTypes.Reviews
                              ? S.letterboxdReviewsOverwriteHint(root.controller.sourceLabel)
                              : S.letterboxdRatingsOverwriteHint(root.controller.sourceLabel)
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: Theme.withAlpha(Theme.onSurface, 0.65)
                    }
                }
                Switch {
                    objectName: "importOverwriteSwitch"
                    checked: root.controller.overwrite
                    onToggled: root.controller.overwrite = checked
                }
            }
        }

        AppButton {
            objectName: "importCancel"
            visible: root.processing
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            variant: "outlined"
            iconName: "stop_circle"
            foregroundOverride: Theme.secondary
            text: S.buttonCancel
            onClicked: root.controller.cancelMatching()
        }
        AppButton {
            objectName: "importApply"
            visible: root.reviewing
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            enabled: root.controller.canApply
            text: S.letterboxdApplyImport(root.controller.applyCount)
            onClicked: root.controller.apply()
        }
        // The running import: a disabled raised button with a spinner and the destination.
        Rectangle {
            objectName: "importRunning"
            visible: root.importing
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: 44
            radius: Theme.radius
            color: Theme.raisedButtonBackground(false)

            RowLayout {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                spacing: 12

                AppSpinner {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                }
                AppLabel {
                    objectName: "importRunningText"
                    Layout.fillWidth: true
                    text: S.letterboxdImporting(root.controller.listName)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Theme.raisedButtonForeground(false)
                }
            }
        }
    }
}
