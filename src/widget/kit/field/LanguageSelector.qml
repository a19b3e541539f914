import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The interface language chooser over the twenty languages: a compact button (flag and short name)
/// or a full-width field. It shows and changes the current language of `LanguageProvider`.
Item {
    id: root

    /// Compact button instead of the full field.
    property bool compact: false
    /// Tooltip ("Language").
    property string tooltip: S.language
    readonly property string currentCode: LanguageProvider.currentLanguage
    readonly property color textColor: enabled ? Theme.onSurface : Theme.withAlpha(Theme.onSurface, 0.55)

    implicitWidth: compact ? face.implicitWidth : 240
    implicitHeight: compact ? 40 : 48

    function choose(code) {
        root.forceActiveFocus();
        if (code !== "")
            LanguageProvider.changeLanguage(code);
    }

    Rectangle {
        id: face

        objectName: "languageSelector"
        anchors.fill: parent
        implicitWidth: faceRow.implicitWidth + 24
        radius: Theme.radius
        color: root.compact ? (faceHover.hovered ? Theme.withAlpha(Theme.hoverColor, 0.5) : "transparent")
                            : Theme.inputFillColor
        border.width: root.compact ? 0 : Theme.inputBorderWidth(root.enabled, menu.visible, false)
        border.color: !(root.enabled) ? Theme.inputDisabledBorderColor : Theme.inputBorderColor(true, menu.visible, false)

        RowLayout {
            id: faceRow

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: root.compact ? 12 : 4
            spacing: 8

            AppLabel {
                text: LanguageLabels.flag(root.currentCode)
                font.pixelSize: root.compact ? 20 : 18
            }

            AppLabel {
                objectName: "languageName"
                Layout.fillWidth: !root.compact
                text: LanguageLabels.nativeName(root.currentCode, S.localeName)
                color: root.textColor
                font.pixelSize: 16
                elide: Text.ElideRight
            }

            AppIcon {
                visible: !root.compact
                name: "arrow_drop_down"
                color: root.textColor
            }
        }

        HoverHandler {
            id: faceHover

            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            enabled: root.enabled
            onTapped: menu.popup(face, 0, root.compact ? face.height + 4 : 0)
        }

        ToolTip.visible: faceHover.hovered && !menu.visible
        ToolTip.text: root.tooltip
    }

    AppMenu {
        id: menu

        width: root.compact ? 240 : face.width
        height: Math.min(implicitHeight, 480)

        Repeater {
            model: LanguageProvider.languages

            AppMenuItem {
                required property string modelData

                objectName: "languageOption_" + modelData
                flag: LanguageLabels.flag(modelData)
                text: LanguageLabels.name(modelData, S.localeName)
                current: modelData === root.currentCode
                onTriggered: root.choose(modelData)
            }
        }
    }
}
