import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The kit's date picker: a month grid between a first and a last day, opening on a given month, with a
/// year list behind the month title. Confirm answers the chosen day through `accepted`, or in range mode
/// the chosen span through `rangeAccepted` (the first tap picks the start, the second the end).
ReelmondeAlertDialog {
    id: root

    /// First day that can be chosen.
    property alias firstDate: picker.firstDate
    /// Last day that can be chosen.
    property alias lastDate: picker.lastDate
    /// The picker behind the view (for tests).
    readonly property alias pickerState: picker
    /// Choosing a span of days instead of one day.
    property alias rangeMode: picker.rangeMode
    property bool _yearMode: false
    readonly property var _locale: Qt.locale(LanguageProvider.currentLanguage)

    /// The member confirmed `date`.
    signal accepted(date date)
    /// Range mode: the member confirmed the days `start` to `end` (inclusive, in order).
    signal rangeAccepted(date start, date end)

    /// Opens on the month of `month`, without a chosen day.
    function openAt(month) {
        picker.openAt(month);
        _yearMode = false;
        open();
    }

    /// Range mode: opens on the month of `start` with `start` … `end` chosen (none when not both valid).
    function openRange(start, end) {
        picker.openRange(start, end);
        _yearMode = false;
        open();
    }

    function _dayText(day) {
        return day.getTime() ? day.toLocaleDateString(root._locale, Locale.ShortFormat) : "";
    }

    objectName: "datePickerDialog"
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    x: ((parent ? parent.width : 0) - width) / 2
    title: {
        if (picker.rangeMode)
            return picker.rangeStart.getTime() ? root._dayText(picker.rangeStart) + " \u2013 " + root._dayText(picker.rangeEnd) : "";
        return picker.selectedDate.getTime() ? picker.selectedDate.toLocaleDateString(root._locale, Locale.LongFormat) : "";
    }

    DatePickerState {
        id: picker
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            AppButton {
                objectName: "datePickerPrevious"
                variant: "text"
                iconName: "nav_back"
                visible: !root._yearMode
                enabled: picker.canGoBack
                onClicked: picker.showPreviousMonth()
            }
            AppButton {
                objectName: "datePickerYear"
                Layout.fillWidth: true
                variant: "text"
                foregroundOverride: Theme.onSurface
                text: Qt.locale(LanguageProvider.currentLanguage).standaloneMonthName(picker.month) + " " + picker.year
                iconName: "arrow_drop_down"
                onClicked: root._yearMode = !root._yearMode
            }
            AppButton {
                objectName: "datePickerNext"
                variant: "text"
                iconName: "chevron_right"
                visible: !root._yearMode
                enabled: picker.canGoForward
                onClicked: picker.showNextMonth()
            }
        }

        GridView {
            id: yearGrid

            objectName: "datePickerYears"
            Layout.fillWidth: true
            Layout.preferredHeight: 280
            visible: root._yearMode
            clip: true
            cellWidth: width / 4
            cellHeight: 44
            model: picker.years
            onVisibleChanged: {
                if (visible)
                    positionViewAtIndex(Math.max(0, picker.years.indexOf(picker.year)), GridView.Center);
            }

            delegate: AppButton {
                required property int modelData

                width: yearGrid.cellWidth - 4
                variant: modelData === picker.year ? "raised" : "text"
                text: modelData
                onClicked: {
                    picker.showYear(modelData);
                    root._yearMode = false;
                }
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            visible: !root._yearMode
            locale: grid.locale
            delegate: AppLabel {
                required property string shortName

                text: shortName
                horizontalAlignment: Text.AlignHCenter
                color: Theme.hintColor
                font.pixelSize: 12
            }
        }

        MonthGrid {
            id: grid

            objectName: "datePickerMonth"
            Layout.fillWidth: true
            visible: !root._yearMode
            month: picker.month
            year: picker.year
            locale: Qt.locale(LanguageProvider.currentLanguage)
            delegate: Item {
                id: day

                required property var model

                readonly property bool selectable: model.month === grid.month && picker.isSelectable(model.date)
                readonly property bool chosen: picker.rangeMode ? model.month === grid.month && (picker.rangeStart.getTime() === model.date.getTime() || picker.rangeEnd.getTime() === model.date.getTime()) : picker.selectedDate.getTime() === model.date.getTime()
                readonly property bool within: picker.rangeMode && model.month === grid.month && !chosen && picker.rangeComplete && model.date.getTime() > picker.rangeStart.getTime() && model.date.getTime() < picker.rangeEnd.getTime()

                // Only the days of the month shown are named (d, without a leading zero).
                objectName: model.month === grid.month ? "datePickerDay_" + model.day : ""
                implicitWidth: 40
                implicitHeight: 40
                opacity: model.month === grid.month ? 1 : 0

                // The band behind the days inside a chosen span.
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: 2
                    visible: day.within
                    color: Theme.withAlpha(Theme.secondary, 0.22)
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: day.chosen ? Theme.secondary : "transparent"
                    border.width: model.today && !day.chosen ? 1 : 0
                    border.color: Theme.secondary
                }
                AppLabel {
                    anchors.centerIn: parent
                    text: day.model.day
                    color: day.chosen ? Theme.onSecondary : day.selectable ? Theme.onSurface : Theme.disabledColor
                }
                TapHandler {
                    enabled: day.selectable
                    onTapped: picker.select(day.model.date)
                }
            }
        }

        ReelmondeDialogCancelSaveRow {
            Layout.fillWidth: true
            Layout.topMargin: 8
            cancelLabel: S.buttonCancel
            saveLabel: S.buttonConfirm
            onCancelClicked: root.close()
            onSaveClicked: {
                if (picker.rangeMode) {
                    if (!picker.rangeComplete)
                        return;
                    root.rangeAccepted(picker.rangeStart, picker.rangeEnd);
                    root.close();
                    return;
                }
                if (!picker.selectedDate.getTime())
                    return;
                root.accepted(picker.selectedDate);
                root.close();
            }
        }
    }
}
