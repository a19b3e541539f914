import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The related site's contribution of the entry, for members of that site: the "Vintorium" tag and the
/// redeemer counters on the card's top edge, then the loading bar, the contribution's facts, the member's
/// tickets, and the files by group (or why there are none), and the load's failure at the bottom.
Item {
    id: root

    /// The sheet the card stands in.
    required property LibraryEntrySheetModel sheetModel
    /// The card's state (tests read it).
    readonly property alias model: cardModel

    objectName: "libraryAporteCard"
    implicitHeight: frame.y + frame.height

    LibraryEntryAporteCardModel {
        id: cardModel

        sheet: root.sheetModel
    }

    Rectangle {
        id: frame

        y: titleTag.height / 2
        width: parent.width
        height: body.implicitHeight + body.anchors.topMargin + 16
        radius: 12
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor

        ColumnLayout {
            id: body

            anchors.top: parent.top
            anchors.topMargin: titleTag.height / 2 + 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 6

            ReelmondeTopLinearProgress {
                objectName: "libraryAporteLoading"
                Layout.fillWidth: true
                Layout.preferredHeight: 2
                visible: cardModel.loading
            }

            Repeater {
                model: cardModel.detailRows

                delegate: LibraryEntryDetailRow {
                    required property var modelData

                    Layout.fillWidth: true
                    label: modelData.label
                    value: modelData.value
                }
            }

            LibraryEntryAporteTicketsLine {
                Layout.topMargin: 4
                visible: cardModel.hasData
                entryId: cardModel.entryId
                tickets: cardModel.ticketsText
            }

            ColumnLayout {
                objectName: "libraryAporteGroups"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: cardModel.groups.length > 0
                spacing: 10

                Repeater {
                    model: cardModel.groups

                    delegate: LibraryEntryAporteGroup {
                        required property var modelData
                        required property int index

                        Layout.fillWidth: true
                        group: modelData
                        groupIndex: index
                        card: cardModel
                        cardItem: root
                    }
                }
            }

            Text {
                objectName: "libraryAporteMediaError"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: text !== ""
                text: cardModel.mediaError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                color: Theme.error
            }

            Text {
                objectName: "libraryAporteAccessMessage"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: text !== ""
                text: cardModel.accessMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.error
            }

            Text {
                objectName: "libraryAporteLoadError"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: text !== ""
                text: cardModel.loadError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                color: Theme.error
            }
        }
    }

    // The tags stand half over the card's top edge, outside its frame so nothing clips them.
    LibraryEntryAporteTag {
        id: titleTag

        objectName: "libraryAporteTitleTag"
        x: 16

        Text {
            text: S.libraryVintoriumSectionTitle
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.ExtraBold
            color: Theme.surface
        }
    }

    LibraryEntryAporteTag {
        objectName: "libraryAporteCounters"
        x: parent.width - width - 16
        height: titleTag.height

        LibraryEntryAporteCounter {
            objectName: "libraryAporteDownloadCounter"
            iconName: "download_circle"
            count: cardModel.downloadCount
            tooltip: S.libraryContentRedeemersDownloadsTitle
            onClicked: cardModel.showRedeemers("download", this)
        }
        LibraryEntryAporteCounter {
            objectName: "libraryAporteOnlineCounter"
            iconName: "circle_play"
            count: cardModel.onlineCount
            tooltip: S.libraryContentRedeemersOnlineTitle
            onClicked: cardModel.showRedeemers("online", this)
        }
    }
}
