import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The settings row of the sign-in pages and the home panel: language chooser, theme switch and
/// version button.
RowLayout {
    id: root

    /// Version text without the "v".
    property string appVersion
    /// Tooltip of the theme button ("Theme").
    property string themeTooltip: S.theme
    /// Tooltip of the version button ("Current version").
    property string versionTooltip: S.currentAppVersionText

    /// The theme button was pressed.
    signal toggleThemeRequested
    /// The version button was pressed.
    signal versionRequested

    spacing: 8

    Item {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: selector.implicitHeight

        LanguageSelector {
            id: selector

            anchors.centerIn: parent
            compact: true
        }
    }

    AppButton {
        objectName: "themeButton"
        iconName: Theme.dark ? "dark_mode" : "light_mode"
        foregroundOverride: Theme.onSurface
        ToolTip.visible: hovered
        ToolTip.text: root.themeTooltip
        onClicked: root.toggleThemeRequested()
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: versionButton.implicitHeight

        AppButton {
            id: versionButton

            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            variant: "text"
            text: "v" + root.appVersion
            ToolTip.visible: hovered
            ToolTip.text: root.versionTooltip
            onClicked: root.versionRequested()
        }
    }
}
