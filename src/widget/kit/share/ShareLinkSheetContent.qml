import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The share sheet's content: the link's QR code with the logo, then "Copy link" and "Share".
ColumnLayout {
    id: root

    /// The open sheet (set by the sheet).
    property ShareLinkSheetRequest sheet

    component ActionRow: ItemDelegate {
        id: row

        property string iconName

        Layout.fillWidth: true
        implicitHeight: 56
        leftPadding: 16
        rightPadding: 16
        hoverEnabled: true

        contentItem: RowLayout {
            spacing: 32

            AppIcon {
                name: row.iconName
                size: 24
                color: Theme.onSurfaceVariant
            }

            AppLabel {
                Layout.fillWidth: true
                text: row.text
                // Mirrored with the layout, whatever the direction of the text itself.
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 16
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        background: Rectangle {
            color: row.pressed ? Theme.hoverColor : row.hovered ? Theme.withAlpha(Theme.hoverColor, 0.5) : "transparent"
        }
    }

    spacing: 0

    Item {
        Layout.fillWidth: true
        implicitHeight: code.height + 16

        QrCodeItem {
            id: code

            objectName: "shareQrCode"
            anchors.centerIn: parent
            width: 240
            height: 240
            text: root.sheet ? root.sheet.url : ""
            logo: "qrc:/reelmonde/assets/logo.png"
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.outlineVariant
    }

    ActionRow {
        objectName: "copyLinkRow"
        iconName: "copy"
        text: S.copyProfileLink
        onClicked: root.sheet.copyLink()
    }

    ActionRow {
        objectName: "shareRow"
        iconName: "share"
        text: S.shareOption
        onClicked: root.sheet.shareLink()
    }

    Item {
        implicitHeight: 12
    }
}
