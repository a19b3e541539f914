import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// "My watches": the day of the next watch (a date button and "I don't remember the date"), "Log a watch",
/// then the logged watches with a bin each. Further pages load near the end of the sheet's scroll, and by
/// themselves while the rows do not fill the sheet.
ColumnLayout {
    id: root

    /// The sheet showing this content and its scroll view (set by the sheet).
    property SheetRequest sheet: null
    property Flickable sheetFlickable: null
    readonly property LibraryEntryWatchedPanel panel: sheet ? sheet.options.state : null
    readonly property bool firstLoad: panel !== null && panel.loading && panel.rows.length === 0
                                      && panel.errorText === ""
    readonly property bool failed: panel !== null && panel.errorText !== "" && panel.rows.length === 0

    function checkPaging() {
        if (panel && sheetFlickable)
            panel.scrolled(sheetFlickable.contentY, Math.max(0, sheetFlickable.contentHeight - sheetFlickable.height));
    }

    objectName: "watchedSheetContent"
    spacing: 12
    onPanelChanged: {
        if (panel)
            panel.contextItem = root;
    }

    Connections {
        function onContentYChanged() {
            root.checkPaging();
        }
        function onContentHeightChanged() {
            pagingCheck.restart();
        }
        function onHeightChanged() {
            pagingCheck.restart();
        }

        target: root.sheetFlickable
    }

    // After the layout of a change, when the sheet knows its new height. A change of the panel alone does
    // not ask: its rows are not laid out yet, so the sheet would measure the old, shorter content and take
    // the new rows for its end; the content's new height follows them and asks then.
    Timer {
        id: pagingCheck

        interval: 0
        onTriggered: root.checkPaging()
    }

    AppSpinner {
        objectName: "watchedFirstLoad"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 32
        Layout.bottomMargin: 32
        Layout.preferredWidth: 32
        Layout.preferredHeight: 32
        visible: root.firstLoad
    }

    LoadFailurePanel {
        objectName: "watchedLoadError"
        Layout.fillWidth: true
        visible: root.failed
        message: root.panel ? root.panel.errorText : ""
        onRetry: root.panel.reload()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 8
        visible: root.panel !== null && !root.firstLoad && !root.failed
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppButton {
                id: dateButton

                objectName: "watchedDateButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 5
                Layout.fillHeight: true
                variant: "outlined"
                iconName: "calendar"
                text: root.panel ? root.panel.dateButtonLabel : ""
                enabled: root.panel !== null && root.panel.canPickDate
                foregroundOverride: Theme.onSurface
                onClicked: {
                    picker.openAt(root.panel.pickerInitialDate);
                    picker.pickerState.select(root.panel.pickerInitialDate);
                }
            }

            LibraryEntryWatchedDatelessButton {
                objectName: "watchedDontRemember"
                Layout.fillWidth: true
                Layout.preferredWidth: 4
                Layout.fillHeight: true
                Layout.minimumHeight: dateButton.implicitHeight
                selected: root.panel !== null && !root.panel.hasSelectedDate
                enabled: root.panel !== null && !root.panel.busy
                text: S.entryWatchedDontRememberDate
                onClicked: root.panel.toggleDontRememberDate()
            }
        }

        AppButton {
            id: addButton

            readonly property bool logging: root.panel !== null && root.panel.busy

            objectName: "watchedAddButton"
            Layout.fillWidth: true
            // While a watch is logged, a ring stands where the icon was and the label stays.
            iconName: logging ? "" : "visibility"
            text: S.entryWatchedAddButton
            enabled: root.panel !== null && !logging
            onClicked: root.panel.addWatch()

            TextMetrics {
                id: addLabel

                font: addButton.font
                text: addButton.text
            }

            AppSpinner {
                objectName: "watchedAddSpinner"
                x: addButton.contentItem.x + (addButton.contentItem.width - addLabel.width) / 2 - width - 8
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                color: addButton.foreground
                visible: addButton.logging
            }
        }

        Repeater {
            objectName: "watchedRows"
            model: root.panel ? root.panel.rows : []

            delegate: RowLayout {
                required property var modelData

                objectName: "watchedRow"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                spacing: 12

                AppIcon {
                    Layout.leftMargin: 8
                    name: "visibility"
                    size: 20
                    color: Theme.secondary
                }
                AppLabel {
                    Layout.fillWidth: true
                    text: modelData.label
                    elide: Text.ElideRight
                }
                AppButton {
                    objectName: "watchedDelete"
                    variant: "text"
                    iconName: "delete"
                    foregroundOverride: Theme.onSurfaceVariant
                    Accessible.name: S.buttonDelete
                    onClicked: root.panel.deleteWatch(modelData.id)
                }
            }
        }

        AppSpinner {
            objectName: "watchedMoreSpinner"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: root.panel !== null && root.panel.loadingMore
        }

        AppLabel {
            objectName: "watchedEmpty"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            visible: root.panel !== null && root.panel.rows.length === 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            text: S.entryWatchedEmpty
        }
    }

    DatePickerDialog {
        id: picker

        parent: Overlay.overlay
        y: ((parent ? parent.height : 0) - height) / 2
        firstDate: root.panel ? root.panel.firstDate : new Date(1900, 0, 1)
        lastDate: root.panel ? root.panel.lastDate : new Date()
        onAccepted: day => root.panel.pickDate(day)
    }
}
