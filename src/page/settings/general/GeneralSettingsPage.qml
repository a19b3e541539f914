import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Settings
import Reelmonde.Shell
import Reelmonde.Widgets

/// The general settings: theme and interface language, which apply at once, and week start, date format
/// and title display, which are saved to the member's account. Every control is inert until the pencil
/// switches to editing; while editing, leaving asks whether to save.
Page {
    id: root

    /// The page's logic.
    readonly property alias controller: settings
    /// The theme in force (read by the end-to-end walk).
    readonly property bool darkTheme: ThemeProvider.isDarkMode
    /// The values the page shows (read by the end-to-end walk).
    readonly property string weekStart: settings.weekStart
    readonly property string dateFormat: settings.dateFormat
    readonly property string titleDisplayPreference: settings.titleDisplayPreference

    /// The back request of the window (mouse Back button, Alt+Left): held back while editing.
    function requestBack() {
        settings.requestBack();
    }

    objectName: "generalSettingsPage"
    title: S.generalSettings
    background: Rectangle {
        color: Theme.surface
    }
    Keys.onBackPressed: event => {
        event.accepted = true;
        settings.requestBack();
    }

    GeneralSettingsPageController {
        id: settings

        objectName: "generalSettingsController"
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
            anchors.rightMargin: 8
            spacing: 4

            AppButton {
                objectName: "appBarBack"
                visible: AppRouter.canGoBack
                variant: "text"
                iconName: "nav_back"
                foregroundOverride: Theme.onSurface
                onClicked: settings.requestBack()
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
            AppButton {
                objectName: "editButton"
                visible: !settings.editing
                variant: "text"
                iconName: "edit"
                foregroundOverride: Theme.onSurface
                onClicked: settings.startEditing()
            }
            AppButton {
                objectName: "cancelEditButton"
                visible: settings.editing
                variant: "text"
                iconName: "close"
                foregroundOverride: Theme.onSurface
                onClicked: settings.cancelEditing()
            }
            AppButton {
                objectName: "saveSettingsButton"
                visible: settings.editing
                variant: "text"
                iconName: "check"
                foregroundOverride: Theme.secondary
                onClicked: settings.save()
            }
        }
    }

    ScrollView {
        id: scroller

        objectName: "generalSettingsScroller"
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Item {
            width: scroller.availableWidth
            implicitHeight: column.implicitHeight + 48

            ColumnLayout {
                id: column

                objectName: "generalSettingsColumn"
                width: Math.min(parent.width - 32, 800)
                x: (parent.width - width) / 2
                y: 24
                spacing: 28

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    GeneralSettingsHeading {
                        Layout.fillWidth: true
                        iconName: "globe"
                        title: S.language
                    }
                    LanguageSelector {
                        objectName: "generalLanguageSelector"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        enabled: settings.editing
                    }
                }

                CustomToggleButtons {
                    objectName: "themeToggle"
                    Layout.fillWidth: true
                    iconName: "brightness"
                    title: S.theme
                    labels: [S.themeLight, S.themeDark]
                    icons: ["light_mode", "dark_mode"]
                    selected: [!ThemeProvider.isDarkMode, ThemeProvider.isDarkMode]
                    active: settings.editing
                    onPressed: index => settings.pressTheme(index)
                }

                CustomToggleButtons {
                    objectName: "weekStartToggle"
                    Layout.fillWidth: true
                    iconName: "looks_one"
                    title: S.weekStart
                    labels: [S.weekStartSunday, S.weekStartMonday]
                    selected: [settings.weekStart === "sunday", settings.weekStart === "monday"]
                    active: settings.editing
                    onPressed: index => settings.pressWeekStart(index)
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    GeneralSettingsHeading {
                        objectName: "dateFormatHeading"
                        Layout.fillWidth: true
                        iconName: "date_range"
                        title: settings.dateFormatHeading
                    }
                    AppDropdownField {
                        objectName: "dateFormatField"
                        Layout.fillWidth: true
                        items: settings.dateFormatItems
                        value: settings.dateFormat
                        // A stored pattern outside the six selects nothing; it shows as a hint.
                        label: selectedIndex < 0 ? settings.dateFormat : ""
                        interactive: settings.editing
                        menuMaxHeight: 360
                        onActivated: value => settings.chooseDateFormat(value)
                    }
                }

                CustomToggleButtons {
                    objectName: "titleDisplayToggle"
                    Layout.fillWidth: true
                    iconName: "title"
                    title: S.titleDisplayModeLabel
                    labels: [S.titleDisplayModeLocalized, S.titleDisplayModeOriginal]
                    selected: [settings.titleDisplayPreference === "localized", settings.titleDisplayPreference === "original"]
                    active: settings.editing
                    onPressed: index => settings.pressTitleDisplay(index)
                }
            }
        }
    }
}
