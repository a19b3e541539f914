import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Library

/// The library's search bar: the search option menu, the 40-character field with its leading and clear
/// buttons, and the Filters, Layout and Share buttons. Narrow windows put the results total and the
/// buttons on a second row.
Item {
    id: root

    /// The page's controller.
    required property LibraryPageController controller
    /// The window is narrower than 600 px.
    property bool narrow: false
    /// A person search from the bar is under way.
    property bool personSearchRunning: false
    /// The field (for focus handling).
    readonly property alias field: field

    /// The Filters button was pressed.
    signal filtersRequested
    /// The person button was pressed.
    signal personSearchRequested

    readonly property var options: [
        { value: "title", text: S.librarySearchTitle },
        { value: "personas", text: S.librarySearchPeople },
        { value: "productoras", text: S.librarySearchStudio },
        { value: "tmdb_id", text: S.librarySearchTmdb },
        { value: "imdb_id", text: S.librarySearchImdb }
    ]
    readonly property bool personMode: controller.draftSearchOption === "personas"

    implicitHeight: column.implicitHeight

    function layoutLabel(layout) {
        return layout === "comfortable" ? S.libraryLayoutComfortable
                                        : layout === "list" ? S.libraryLayoutList : S.libraryLayoutCompact;
    }
    function layoutIcon(layout) {
        return layout === "comfortable" ? "grid_view" : layout === "list" ? "view_list" : "grid_dense";
    }

    component BarButton: AppButton {
        variant: "text"
        iconSize: 22
        foregroundOverride: Theme.onSurface
        ToolTip.visible: hovered
        ToolTip.delay: 400
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppDropdownField {
                objectName: "librarySearchOption"
                Layout.preferredWidth: root.narrow ? 108 : 120
                Layout.preferredHeight: 48
                label: S.librarySearchFieldLabel
                items: root.options
                value: root.options.some(option => option.value === root.controller.draftSearchOption)
                       ? root.controller.draftSearchOption : "title"
                onActivated: value => root.controller.setDraftSearchOption(value)
            }
            AppTextField {
                id: field

                /// Room kept at the end: the clear button's while it shows.
                readonly property int endPadding: clearButton.visible ? 44 : 12

                objectName: "librarySearchField"
                Layout.fillWidth: true
                maximumLength: 40
                placeholderText: S.librarySearchHint
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                // The magnifier stands at the start and the clear button at the end: swapped in a mirrored
                // window, so the hint starts clear of the magnifier.
                leftPadding: LayoutMirroring.enabled ? endPadding : 44
                rightPadding: LayoutMirroring.enabled ? 44 : endPadding
                text: root.controller.searchFieldText
                onTextChanged: {
                    if (text !== root.controller.searchFieldText)
                        root.controller.editSearchText(text);
                }
                onAccepted: root.controller.applySearch()

                AppButton {
                    objectName: "libraryPersonSearch"
                    anchors.left: parent.left
                    anchors.leftMargin: 2
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.personMode
                    enabled: !root.personSearchRunning
                    variant: "text"
                    iconName: root.personSearchRunning ? "" : "person_search"
                    iconSize: 22
                    foregroundOverride: Theme.onSurface
                    ToolTip.visible: hovered
                    ToolTip.text: S.libraryPersonSearchTooltip
                    onClicked: root.personSearchRequested()

                    AppSpinner {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        visible: root.personSearchRunning
                    }
                }
                AppIcon {
                    objectName: "librarySearchIcon"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.personMode
                    name: "search"
                    size: 22
                    color: Theme.onSurfaceVariant
                }
                AppButton {
                    id: clearButton

                    objectName: "librarySearchClear"
                    anchors.right: parent.right
                    anchors.rightMargin: 2
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text !== "" || (root.personMode && root.controller.hasPendingPerson)
                    variant: "text"
                    iconName: "close"
                    iconSize: 20
                    foregroundOverride: Theme.onSurfaceVariant
                    onClicked: root.controller.clearSearch()
                }
            }
            Loader {
                active: !root.narrow
                visible: active
                sourceComponent: actions
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: root.narrow
            spacing: 8

            AppLabel {
                objectName: "libraryResultsTotalInBar"
                Layout.fillWidth: true
                visible: root.controller.entries.count > 0
                text: S.libraryResultsTotal(root.controller.totalResults)
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.onSurfaceVariant
            }
            Item {
                Layout.fillWidth: true
                visible: root.controller.entries.count === 0
            }
            Loader {
                active: root.narrow
                visible: active
                sourceComponent: actions
            }
        }
    }

    Component {
        id: actions

        Row {
            spacing: 0

            BarButton {
                objectName: "libraryFilters"
                iconName: "filter"
                ToolTip.text: S.filtersTitle
                onClicked: root.filtersRequested()
            }
            BarButton {
                objectName: "libraryLayout"
                iconName: root.layoutIcon(root.controller.nextLayoutMode)
                ToolTip.text: root.layoutLabel(root.controller.nextLayoutMode)
                onClicked: root.controller.cycleLayoutMode()
            }
            BarButton {
                objectName: "libraryShare"
                iconName: "share"
                ToolTip.text: S.shareTooltip
                onClicked: root.controller.share()
            }
        }
    }
}
