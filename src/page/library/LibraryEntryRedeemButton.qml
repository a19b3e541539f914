import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A Play or Download button of a file row: the kit's raised button (the free-action style for a file the
/// member already paid for) with its label and a small bold second line, "Free" or a ticket and the price.
/// Dimmed to 60 % while the member may not redeem, yet still pressable so that the press tells why.
AppButton {
    id: root

    /// The button's state (LibraryEntryRedeemButtonState::toVariant).
    required property var state
    /// The icon before the label.
    property string actionIcon

    variant: state.free ? "free" : "raised"
    text: state.label
    enabled: state.enabled
    opacity: state.allowed ? 1 : 0.6
    topPadding: state.secondLine !== "" ? 6 : 12
    bottomPadding: topPadding
    ToolTip.visible: hovered && state.tooltip !== ""
    ToolTip.text: state.tooltip
    ToolTip.delay: 500

    contentItem: Row {
        spacing: 8

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.state.busy ? "hourglass" : root.actionIcon
            size: 20
            color: root.foreground
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            Text {
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.foreground
            }

            Row {
                visible: root.state.secondLine !== ""
                spacing: 3

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.state.ticketPrice
                    name: "ticket"
                    size: 12
                    color: root.foreground
                }
                Text {
                    text: root.state.secondLine
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: root.foreground
                }
            }
        }
    }
}
