import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Library

/// The library's filter sheet: sort, ownership, member list, taxonomy, years, country, age rating and,
/// for members linked to Vintorium, the contribution filters; Reset and Apply below. Every field edits the
/// page's drafts only; Apply applies them and closes the sheet with "applied".
Item {
    id: root

    /// The page's controller.
    required property LibraryPageController controller
    /// The sheet this content stands in; set by the sheet.
    property var sheet
    readonly property LibraryFilterDrafts drafts: controller.filterDrafts

    /// The contributor field was tapped.
    signal contributorPickRequested

    implicitHeight: 600

    // A menu field with the clear button at its end.
    component FilterMenu: RowLayout {
        id: menu

        property alias label: dropdown.label
        property alias items: dropdown.items
        property alias value: dropdown.value
        property alias menuMaxHeight: dropdown.menuMaxHeight
        property alias interactive: dropdown.interactive
        property bool clearable: false
        property bool busy: false

        signal chosen(var value)
        signal cleared

        Layout.fillWidth: true
        spacing: 4

        AppDropdownField {
            id: dropdown

            Layout.fillWidth: true
            Layout.preferredHeight: 56
            onActivated: value => menu.chosen(value)
        }
        AppSpinner {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            visible: menu.busy
        }
        AppButton {
            objectName: "filterClear"
            visible: menu.clearable && !menu.busy
            variant: "text"
            iconName: "close"
            iconSize: 18
            foregroundOverride: Theme.onSurfaceVariant
            ToolTip.visible: hovered
            ToolTip.text: S.filterResetLabel
            onClicked: menu.cleared()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: fields

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: column.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column

                x: 16
                y: 12
                width: fields.width - 32
                spacing: 12

                FilterMenu {
                    objectName: "filterSort"
                    label: S.sortByLabel
                    items: root.drafts.sortChoices
                    value: root.drafts.orderby
                    menuMaxHeight: 420
                    clearable: root.drafts.sortClearable
                    onChosen: value => root.drafts.orderby = value
                    onCleared: root.drafts.orderby = root.drafts.listMode ? "list_added_desc" : "date"
                }
                FilterMenu {
                    objectName: "filterOwnership"
                    visible: root.controller.nasFilterAvailable
                    label: S.libraryFilterNasContentLabel
                    items: root.drafts.choicesOf("nas")
                    value: root.drafts.nasFilterMode
                    onChosen: value => root.drafts.nasFilterMode = value
                }
                FilterMenu {
                    objectName: "filterList"
                    label: root.controller.listOwnerName.trim() !== ""
                           ? S.listFilterOwnerLabel(root.controller.listOwnerName.trim()) : S.profileTabLists
                    items: root.controller.userListChoices
                    // "All" while the key is not among the loaded lists.
                    value: root.controller.userListsLoading
                           || !items.some(item => item.value === root.drafts.listKey) ? "" : root.drafts.listKey
                    interactive: !root.controller.userListsLoading
                    busy: root.controller.userListsLoading
                    menuMaxHeight: 380
                    clearable: root.drafts.listKey !== ""
                    onChosen: value => root.drafts.chooseList(value)
                    onCleared: root.drafts.chooseList("")
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    FilterMenu {
                        objectName: "filterCategory"
                        Layout.preferredWidth: 1
                        label: S.libraryFilterCategoryLabel
                        items: root.drafts.choicesOf("category")
                        value: root.drafts.category
                        menuMaxHeight: 380
                        clearable: root.drafts.category !== ""
                        onChosen: value => root.drafts.category = value
                        onCleared: root.drafts.category = ""
                    }
                    FilterMenu {
                        objectName: "filterStyle"
                        Layout.preferredWidth: 1
                        label: S.libraryFilterStyleLabel
                        items: root.drafts.choicesOf("style")
                        value: root.drafts.style
                        menuMaxHeight: 380
                        clearable: root.drafts.styleClearable
                        onChosen: value => root.drafts.style = value
                        onCleared: root.drafts.clearTaxonomy("style")
                    }
                }
                FilterMenu {
                    objectName: "filterGenre"
                    label: S.libraryFilterGenreLabel
                    items: root.drafts.choicesOf("genre")
                    value: root.drafts.genre
                    menuMaxHeight: 380
                    clearable: root.drafts.genreClearable
                    onChosen: value => root.drafts.genre = value
                    onCleared: root.drafts.clearTaxonomy("genre")
                }
                FilterMenu {
                    objectName: "filterSubgenre"
                    label: S.libraryFilterSubgenreLabel
                    items: root.drafts.choicesOf("subgenre")
                    value: root.drafts.subgenre
                    menuMaxHeight: 420
                    clearable: root.drafts.subgenreClearable
                    onChosen: value => root.drafts.subgenre = value
                    onCleared: root.drafts.clearTaxonomy("subgenre")
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    FilterMenu {
                        objectName: "filterYearFrom"
                        Layout.preferredWidth: 1
                        label: S.libraryFilterYearFromLabel
                        items: root.drafts.yearChoices
                        value: root.drafts.yearMin
                        menuMaxHeight: 380
                        onChosen: value => root.drafts.setYearFrom(value)
                    }
                    FilterMenu {
                        objectName: "filterYearTo"
                        Layout.preferredWidth: 1
                        label: S.libraryFilterYearToLabel
                        items: root.drafts.yearChoices
                        value: root.drafts.yearMax
                        menuMaxHeight: 380
                        onChosen: value => root.drafts.setYearTo(value)
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    AppTextField {
                        objectName: "filterCountry"
                        Layout.fillWidth: true
                        readOnly: true
                        text: root.drafts.countryFieldText
                        placeholderText: S.textfieldUserCountryLabel + " · " + S.allLabel

                        TapHandler {
                            onTapped: {
                                const favourites = root.drafts.country !== "" ? [root.drafts.country] : [];
                                const request = UiKit.showReelmondeCountryPicker(favourites, S.textfieldUserCountryLabel);
                                request.finished.connect(country => {
                                    if (country && country.code)
                                        root.drafts.setCountry(country.code);
                                });
                            }
                        }
                    }
                    AppButton {
                        objectName: "filterCountryClear"
                        visible: root.drafts.country !== ""
                        variant: "text"
                        iconName: "close"
                        iconSize: 18
                        foregroundOverride: Theme.onSurfaceVariant
                        ToolTip.visible: hovered
                        ToolTip.text: S.removeCountryTooltip
                        onClicked: root.drafts.setCountry("")
                    }
                }
                FilterMenu {
                    objectName: "filterAgeRating"
                    label: S.libraryFilterAgeRatingLabel
                    items: root.drafts.choicesOf("age")
                    value: root.drafts.ageRating
                    menuMaxHeight: 380
                    clearable: root.drafts.ageRating !== ""
                    onChosen: value => root.drafts.ageRating = value
                    onCleared: root.drafts.ageRating = ""
                }

                // The contribution filters, for members linked to Vintorium only.
                Loader {
                    Layout.fillWidth: true
                    active: root.controller.vintoriumUser
                    visible: active
                    sourceComponent: vintoriumSection
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.cardBorderColor
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            AppButton {
                objectName: "filterReset"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                variant: "outlined"
                text: S.filterResetLabel
                onClicked: root.drafts.reset()
            }
            AppButton {
                objectName: "filterApply"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: S.filterApplyLabel
                onClicked: {
                    root.controller.applyFilters();
                    if (root.sheet)
                        root.sheet.finish("applied");
                }
            }
        }
    }

    Component {
        id: vintoriumSection

        ColumnLayout {
            objectName: "filterVintoriumSection"
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.secondary
                    opacity: 0.55
                }
                AppIcon {
                    name: "star"
                    size: 14
                    color: Theme.secondary
                }
                AppLabel {
                    text: S.libraryVintoriumSectionTitle
                    font.weight: Font.Bold
                    font.letterSpacing: 1.2
                    color: Theme.secondary
                }
                AppIcon {
                    name: "star"
                    size: 14
                    color: Theme.secondary
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.secondary
                    opacity: 0.55
                }
            }
            FilterMenu {
                objectName: "filterRank"
                label: S.libraryAporteRankFilter
                items: root.drafts.choicesOf("rank")
                value: root.drafts.aporteRank
                menuMaxHeight: 320
                clearable: root.drafts.aporteRank !== ""
                onChosen: value => root.drafts.aporteRank = value
                onCleared: root.drafts.aporteRank = ""
            }
            FilterMenu {
                objectName: "filterQuality"
                label: S.libraryAporteQualityFilter
                items: root.drafts.choicesOf("quality")
                value: root.drafts.aporteQuality
                menuMaxHeight: 320
                clearable: root.drafts.aporteQuality !== ""
                onChosen: value => root.drafts.aporteQuality = value
                onCleared: root.drafts.aporteQuality = ""
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                FilterMenu {
                    objectName: "filterAudio"
                    Layout.preferredWidth: 1
                    label: S.libraryAporteAudio
                    items: root.drafts.choicesOf("language")
                    value: root.drafts.aporteAudio
                    clearable: root.drafts.aporteAudio !== ""
                    onChosen: value => root.drafts.aporteAudio = value
                    onCleared: root.drafts.aporteAudio = ""
                }
                FilterMenu {
                    objectName: "filterSubtitles"
                    Layout.preferredWidth: 1
                    label: S.metadataLabelSubtitles
                    items: root.drafts.choicesOf("language")
                    value: root.drafts.aporteSubtitles
                    clearable: root.drafts.aporteSubtitles !== ""
                    onChosen: value => root.drafts.aporteSubtitles = value
                    onCleared: root.drafts.aporteSubtitles = ""
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                AppTextField {
                    objectName: "filterContributor"
                    Layout.fillWidth: true
                    readOnly: true
                    // Re-read once the contributors have loaded.
                    text: {
                        root.controller.picker.contributorsLoading;
                        return root.controller.picker.contributorLabel(root.drafts.aportadorId);
                    }
                    placeholderText: S.libraryAporteContributor

                    TapHandler {
                        enabled: !root.controller.picker.contributorsLoading
                        onTapped: root.contributorPickRequested()
                    }
                }
                AppSpinner {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    visible: root.controller.picker.contributorsLoading
                }
                AppButton {
                    visible: root.drafts.aportadorId > 0 && !root.controller.picker.contributorsLoading
                    variant: "text"
                    iconName: "close"
                    iconSize: 18
                    foregroundOverride: Theme.onSurfaceVariant
                    ToolTip.visible: hovered
                    ToolTip.text: S.filterResetLabel
                    onClicked: root.drafts.aportadorId = 0
                }
            }
        }
    }
}
