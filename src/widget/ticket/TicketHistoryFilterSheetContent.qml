import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The ticket history's filter sheet: record type, users (without a fixed member) and dates, with Reset and
/// Apply. The fields edit pending values only; Apply and Reset change the page and close the sheet, a drag
/// or a tap outside drops the pending values.
Item {
    id: root

    /// The page's controller.
    required property MycredTicketHistoryController controller
    /// The sheet this content stands in; set by the sheet.
    property var sheet
    property string pendingGroup: controller.refGroup
    property string pendingScope: controller.userScope
    property string pendingFrom: controller.dateFrom
    property string pendingTo: controller.dateTo
    readonly property bool datesSet: pendingFrom !== "" && pendingTo !== ""

    /// Opens the range picker on the pending days (kept inside the first ledger day … today, in order).
    function pickDateRange() {
        root.forceActiveFocus();
        const today = new Date();
        picker.lastDate = new Date(today.getFullYear(), today.getMonth(), today.getDate());
        const range = root.controller.draftDateRange(root.pendingFrom, root.pendingTo, today);
        picker.openRange(range.start ?? new Date(NaN), range.end ?? new Date(NaN));
    }

    implicitHeight: column.implicitHeight + 16

    // A field with its reset button at its end.
    component ResettableRow: RowLayout {
        id: resettable

        default property alias field: holder.data
        property bool resetShown: false
        property string resetTooltip: S.filterResetLabel
        property string resetIcon: "refresh"

        signal reset

        Layout.fillWidth: true
        spacing: 4

        Item {
            id: holder

            Layout.fillWidth: true
            Layout.preferredHeight: 56
        }
        AppButton {
            objectName: "ticketHistoryFieldReset"
            visible: resettable.resetShown
            variant: "text"
            iconName: resettable.resetIcon
            iconSize: 18
            foregroundOverride: Theme.onSurfaceVariant
            ToolTip.visible: hovered
            ToolTip.text: resettable.resetTooltip
            onClicked: resettable.reset()
        }
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 14

        ResettableRow {
            resetShown: root.pendingGroup !== "all"
            onReset: root.pendingGroup = "all"

            RowLayout {
                anchors.fill: parent
                spacing: 8

                AppIcon {
                    name: "list_ol"
                    size: 22
                    color: Theme.onSurfaceVariant
                }
                AppDropdownField {
                    objectName: "ticketHistoryRefTypeField"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    label: S.ticketHistoryRefType
                    menuMaxHeight: 380
                    items: [{ value: "all", text: S.ticketRefGroupAll }].concat(root.controller.refGroupOptions.map(option => ({ value: option.groupId, text: option.label })))
                    value: root.pendingGroup
                    onActivated: value => root.pendingGroup = value
                }
            }
        }

        ResettableRow {
            visible: !root.controller.hideUserSearch
            resetShown: root.pendingScope !== "all"
            onReset: root.pendingScope = "all"

            RowLayout {
                anchors.fill: parent
                spacing: 8

                AppIcon {
                    name: "people"
                    size: 22
                    color: Theme.onSurfaceVariant
                }
                AppDropdownField {
                    objectName: "ticketHistoryScopeField"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    label: S.userScopeFilterLabel
                    items: [{ value: "all", text: S.userScopeAll }, { value: "following", text: S.userScopeFollowing }]
                    value: root.pendingScope
                    onActivated: value => root.pendingScope = value
                }
            }
        }

        ResettableRow {
            resetShown: root.datesSet
            resetIcon: "close"
            resetTooltip: S.ticketHistoryClearDates
            onReset: {
                root.pendingFrom = "";
                root.pendingTo = "";
            }

            RowLayout {
                anchors.fill: parent
                spacing: 8

                AppIcon {
                    name: "date_range"
                    size: 22
                    color: Theme.onSurfaceVariant
                }
                // Read-only: a tap opens the range picker.
                Rectangle {
                    objectName: "ticketHistoryDatesField"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: Theme.radius
                    color: Theme.inputFillColor
                    border.color: Theme.inputBorderColor(true, picker.visible, false)
                    border.width: Theme.inputBorderWidth(true, picker.visible, false)

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 0

                        AppLabel {
                            Layout.topMargin: 6
                            text: S.ticketHistoryDatesLabel
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: Theme.inputLabelColor
                        }
                        AppLabel {
                            objectName: "ticketHistoryDatesValue"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            verticalAlignment: Text.AlignVCenter
                            text: root.controller.datesFieldText(root.pendingFrom, root.pendingTo)
                            font.pixelSize: 16
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                    TapHandler {
                        onTapped: root.pickDateRange()
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12

            AppButton {
                objectName: "ticketHistoryFiltersReset"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                variant: "outlined"
                text: S.filterResetLabel
                onClicked: {
                    root.controller.resetFilters();
                    if (root.sheet)
                        root.sheet.finish("reset");
                }
            }
            AppButton {
                objectName: "ticketHistoryFiltersApply"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                variant: "raised"
                text: S.filterApplyLabel
                onClicked: {
                    root.controller.applyFilters(root.pendingGroup, root.pendingScope, root.pendingFrom, root.pendingTo);
                    if (root.sheet)
                        root.sheet.finish("applied");
                }
            }
        }
    }

    DatePickerDialog {
        id: picker

        parent: Overlay.overlay
        y: ((parent ? parent.height : 0) - height) / 2
        rangeMode: true
        firstDate: root.controller.firstLedgerDate()
        onRangeAccepted: (start, end) => {
            root.pendingFrom = root.controller.ymd(start);
            root.pendingTo = root.controller.ymd(end);
        }
    }
}
