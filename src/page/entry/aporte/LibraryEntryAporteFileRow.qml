import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// One file of the contribution: its reference and short name (only when the contribution has more than
/// one file), then Download, Play and Info; on one line from 760 px on, else the name above the centred
/// buttons.
Item {
    id: root

    /// The row (LibraryEntryAporteRow::toVariant).
    required property var row
    required property int groupIndex
    required property int rowIndex
    required property LibraryEntryAporteCardModel card
    /// What the presses answer in: the card, which outlives its rows.
    required property Item cardItem

    readonly property bool wide: width >= 760

    objectName: "libraryAporteFileRow"
    implicitHeight: wide ? wideLine.implicitHeight : narrowColumn.implicitHeight

    component RowButtons: Flow {
        spacing: 8

        LibraryEntryFileActionButton {
            objectName: "libraryAporteDownload"
            fileAction: root.row.download
            iconName: "download_circle"
            onClicked: root.card.download(root.groupIndex, root.rowIndex, root.cardItem)
        }
        LibraryEntryFileActionButton {
            objectName: "libraryAportePlay"
            fileAction: root.row.play
            iconName: "circle_play"
            onClicked: root.card.play(root.groupIndex, root.rowIndex, root.cardItem)
        }
        AppButton {
            objectName: "libraryAporteInfo"
            variant: "text"
            iconName: "info"
            implicitWidth: 44
            implicitHeight: 44
            enabled: root.row.infoEnabled
            ToolTip.visible: hovered
            ToolTip.text: S.playerInfo
            ToolTip.delay: 500
            onClicked: root.card.showInfo(root.groupIndex, root.rowIndex)
        }
    }

    component FileName: Text {
        text: root.row.shownName
        textFormat: Text.PlainText
        visible: root.row.showsName
        font.pixelSize: 14
        font.weight: Font.Bold
        color: Theme.onSurface
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    RowLayout {
        id: wideLine

        visible: root.wide
        width: root.width
        spacing: 12

        FileName {
            Layout.fillWidth: true
        }
        Item {
            Layout.fillWidth: !root.row.showsName
            visible: !root.row.showsName
        }
        RowButtons {
            Layout.preferredWidth: implicitWidth
        }
    }

    ColumnLayout {
        id: narrowColumn

        visible: !root.wide
        width: root.width
        spacing: 8

        FileName {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
        }
        RowButtons {
            id: narrowButtons

            // Centred while the buttons fit on one line, wrapping below that.
            readonly property real oneLineWidth: children.length > 0
                ? Array.from(children).reduce((sum, child) => sum + child.implicitWidth, 0) + spacing * (children.length - 1)
                : 0

            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(narrowColumn.width, oneLineWidth)
        }
    }
}
