import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Community

/// The directory's filter sheet: sort, users, rank, country and the online and soulmates switches, with Reset
/// and Apply. The controls edit the controller's pending values; Apply and Reset change the filters and close
/// the sheet. The page decides what the other ways of closing do.
Item {
    id: root

    /// The page's controller.
    required property MembersListController controller
    /// The sheet this content stands in; set by the sheet.
    property var sheet

    function pickCountry() {
        const favourites = root.controller.pendingCountry !== "" ? [root.controller.pendingCountry] : [];
        const request = UiKit.showReelmondeCountryPicker(favourites, S.textfieldUserCountryLabel);
        request.finished.connect(country => {
            if (country && country.code)
                root.controller.setPendingCountry(country.code);
        });
    }

    implicitHeight: column.implicitHeight + 16

    // A field with its icon in front and its reset button at its end.
    component FilterRow: RowLayout {
        id: row

        default property alias field: holder.data
        property string iconName
        property bool resetShown: false
        property string resetTooltip: S.filterResetLabel
        property string resetIcon: "refresh"

        signal reset

        Layout.fillWidth: true
        spacing: 8

        AppIcon {
            name: row.iconName
            size: 22
            color: Theme.onSurfaceVariant
        }
        Item {
            id: holder

            Layout.fillWidth: true
            Layout.preferredHeight: 56
        }
        AppButton {
            objectName: "membersFilterReset"
            visible: row.resetShown
            variant: "text"
            iconName: row.resetIcon
            iconSize: 18
            foregroundOverride: Theme.onSurfaceVariant
            ToolTip.visible: hovered
            ToolTip.text: row.resetTooltip
            onClicked: row.reset()
        }
    }

    component SwitchRow: RowLayout {
        id: switchRow

        default property alias leading: leadingHolder.data
        property string text
        property bool checked: false

        signal toggled(bool checked)

        Layout.fillWidth: true
        spacing: 8

        Item {
            id: leadingHolder

            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
        }
        AppLabel {
            Layout.fillWidth: true
            text: switchRow.text
            font.pixelSize: 16
            elide: Text.ElideRight
        }
        Switch {
            objectName: "membersFilterSwitch"
            checked: switchRow.checked
            onToggled: switchRow.toggled(checked)
        }
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 14

        FilterRow {
            iconName: "sort"
            resetShown: root.controller.pendingSort !== "registered_desc"
            onReset: root.controller.pendingSort = "registered_desc"

            AppDropdownField {
                objectName: "membersFilterSort"
                anchors.fill: parent
                label: S.sortByLabel
                menuMaxHeight: 380
                items: root.controller.sortItems
                value: root.controller.pendingSort
                onActivated: value => root.controller.pendingSort = value
            }
        }

        FilterRow {
            iconName: "people"
            resetShown: root.controller.pendingUserScope !== "all"
            onReset: root.controller.pendingUserScope = "all"

            AppDropdownField {
                objectName: "membersFilterScope"
                anchors.fill: parent
                enabled: !root.controller.pendingSoulmates
                interactive: !root.controller.pendingSoulmates
                label: S.userScopeFilterLabel
                menuMaxHeight: 380
                items: root.controller.scopeItems
                value: root.controller.pendingUserScope
                onActivated: value => root.controller.pendingUserScope = value
            }
        }

        FilterRow {
            iconName: "trophy"
            resetShown: root.controller.pendingRank !== ""
            onReset: root.controller.pendingRank = ""

            AppDropdownField {
                objectName: "membersFilterRank"
                anchors.fill: parent
                label: S.profileRankLabel
                menuMaxHeight: 380
                items: root.controller.rankItems
                value: root.controller.pendingRank
                onActivated: value => root.controller.pendingRank = value
            }
        }

        FilterRow {
            iconName: "globe"
            resetShown: root.controller.pendingCountry !== ""
            resetIcon: "close"
            resetTooltip: S.removeCountryTooltip
            onReset: root.controller.setPendingCountry("")

            AppTextField {
                objectName: "membersFilterCountry"
                anchors.fill: parent
                readOnly: true
                text: root.controller.pendingCountryText
                placeholderText: S.textfieldUserCountryLabel + " · " + S.allLabel

                TapHandler {
                    onTapped: root.pickCountry()
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }

        SwitchRow {
            objectName: "membersFilterOnline"
            text: S.filterOnlineOnlyTitle
            checked: root.controller.pendingOnlineOnly
            onToggled: checked => root.controller.pendingOnlineOnly = checked

            Rectangle {
                anchors.centerIn: parent
                width: 12
                height: 12
                radius: 6
                color: Theme.onlineColor
            }
        }

        SwitchRow {
            objectName: "membersFilterSoulmates"
            text: S.userScopeSoulmates
            checked: root.controller.pendingSoulmates
            onToggled: checked => root.controller.pendingSoulmates = checked

            AppIcon {
                anchors.centerIn: parent
                name: "favorite"
                size: 20
                color: Theme.primary
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12

            AppButton {
                objectName: "membersFiltersReset"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                variant: "outlined"
                text: S.filterResetLabel
                onClicked: {
                    root.controller.resetFilters();
                    if (root.sheet)
                        root.sheet.finish("applied");
                }
            }
            AppButton {
                objectName: "membersFiltersApply"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                variant: "raised"
                text: S.filterApplyLabel
                onClicked: {
                    root.controller.applyPendingFilters();
                    if (root.sheet)
                        root.sheet.finish("applied");
                }
            }
        }
    }
}
