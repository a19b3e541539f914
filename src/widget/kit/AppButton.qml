import QtQuick
import QtQuick.Templates as T
import Reelmonde.Widgets

/// The kit's button: raised (magenta fill), free (the violet fill of a contribution action that costs
/// nothing), outlined (magenta border) or text, 8-px corners, labels as written (never upper-cased).
T.Button {
    id: root

    /// "raised", "free", "outlined" or "text".
    property string variant: "raised"
    /// Raised button in the error colours.
    property bool destructive: false
    /// Shows a 22-px spinner in place of the label.
    property bool busy: false
    /// Optional icon before the label (a name of the icon set).
    property string iconName: ""
    /// Icon size in pixels.
    property real iconSize: 20
    /// Label and icon colour that replaces the variant's own (transparent: none); dimmed while disabled.
    property color foregroundOverride: "transparent"
    /// Colour of label and icon in the current state.
    /// Filled variants (raised, free).
    readonly property bool filled: variant === "raised" || variant === "free"
    readonly property color foreground: foregroundOverride.a > 0
                                        ? (enabled ? foregroundOverride : Theme.withAlpha(foregroundOverride, Theme.disabledOpacity))
                                        : variant === "free" ? (enabled ? Theme.onTertiaryContainer : Theme.withAlpha(Theme.onTertiaryContainer, 0.6))
                                        : variant === "raised" ? Theme.raisedButtonForeground(enabled, destructive)
                                        : variant === "outlined" ? (enabled ? Theme.onSurface : Theme.withAlpha(Theme.onSurface, 0.4))
                                        : Theme.textButtonForeground(enabled)

    implicitWidth: Math.max(text === "" ? 40 : 64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: text === "" ? 10 : (variant === "text" ? 12 : 16)
    rightPadding: leftPadding
    topPadding: variant === "text" ? 8 : 12
    bottomPadding: topPadding
    hoverEnabled: true
    font.pixelSize: 14
    font.weight: Font.Medium
    font.capitalization: Font.MixedCase

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Item {
        id: face

        readonly property real iconSpace: root.iconName !== "" ? root.iconSize + (root.text !== "" ? 8 : 0) : 0

        implicitWidth: root.busy ? Math.max(22, iconSpace + labelText.implicitWidth) : iconSpace + labelText.implicitWidth
        implicitHeight: Math.max(22, content.implicitHeight)

        Row {
            id: content

            anchors.centerIn: parent
            spacing: 8
            visible: !root.busy

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.iconName !== ""
                name: root.iconName
                size: root.iconSize
                color: root.foreground
            }

            Text {
                id: labelText

                anchors.verticalCenter: parent.verticalCenter
                visible: root.text !== ""
                width: Math.min(implicitWidth, Math.max(0, root.availableWidth - face.iconSpace))
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.foreground
                elide: Text.ElideRight

                ParagraphDirection {
                    target: labelText
                    rightToLeft: labelText.LayoutMirroring.enabled
                }
            }
        }

        AppSpinner {
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: root.busy
            color: root.foreground
        }
    }

    background: Rectangle {
        implicitHeight: 40
        radius: Theme.radius
        color: root.variant === "free" ? (root.enabled ? Theme.tertiaryContainer : Theme.withAlpha(Theme.tertiaryContainer, 0.4))
               : root.variant === "raised" ? Theme.raisedButtonBackground(root.enabled, root.destructive) : "transparent"
        border.width: root.variant === "outlined" ? 1 : 0
        border.color: root.enabled ? Theme.secondary : Theme.withAlpha(Theme.outlineVariant, 0.4)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.filled ? Theme.onDarkColor : Theme.hoverColor
            opacity: !root.enabled ? 0 : root.down ? (root.filled ? 0.24 : 0.9)
                                     : root.hovered ? (root.filled ? 0.12 : 0.45) : 0
            visible: opacity > 0
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: Theme.focusColor
            visible: root.visualFocus
        }
    }
}
