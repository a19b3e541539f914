import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The first line of the entry's info panel: on the left the own id (a tap copies it), the TMDB and IMDb
/// links (opened in the browser), each after a " · "; on the right the download and online redeem counters,
/// which open the redeemers sheets.
ColumnLayout {
    id: root

    /// The entry's detail map.
    required property var detail
    /// The id of the entry's card.
    required property int entryId
    readonly property LibraryEntryExternalIds ids: idsModel

    spacing: 0

    LibraryEntryExternalIds {
        id: idsModel

        detail: root.detail
        entryId: root.entryId
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Flow {
            id: idItems

            readonly property var items: {
                const list = [];
                if (idsModel.ownId > 0)
                    list.push({ key: "own", label: idsModel.ownIdIsVintorium ? S.libraryVintoriumSectionTitle
                                                                           : S.libraryEntryExternalIdLabel,
                                tooltip: String(idsModel.ownId), url: "" });
                if (idsModel.tmdbUrl !== "")
                    list.push({ key: "tmdb", label: S.libraryEntryTmdbLabel, tooltip: idsModel.tmdbId,
                                url: idsModel.tmdbUrl });
                if (idsModel.imdbUrl !== "")
                    list.push({ key: "imdb", label: S.libraryEntryImdbLabel, tooltip: idsModel.imdbId,
                                url: idsModel.imdbUrl });
                return list;
            }

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 0

            Repeater {
                model: idItems.items

                delegate: Row {
                    required property var modelData
                    required property int index

                    height: 30

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: index > 0
                        text: " · "
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.heroBannerSecondaryText
                    }
                    LibraryEntryLinkText {
                        objectName: "externalId_" + modelData.key
                        anchors.verticalCenter: parent.verticalCenter
                        maximumWidth: idItems.width
                        text: modelData.label
                        tooltip: modelData.tooltip
                        font.weight: Font.DemiBold
                        onActivated: {
                            if (modelData.key === "own")
                                idsModel.copyOwnId(root);
                            else
                                idsModel.openExternal(modelData.url, root);
                        }
                    }
                }
            }
        }

        Row {
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            spacing: 4

            LibraryEntryRedeemChip {
                objectName: "redeemDownloadsChip"
                iconName: "download_circle"
                value: idsModel.downloadCount
                tooltip: S.libraryContentRedeemersDownloadsTitle
                enabled: idsModel.countersEnabled
                onClicked: LibraryEntrySheets.showContentRedeemers(root, "download", root.entryId)
            }
            LibraryEntryRedeemChip {
                objectName: "redeemOnlineChip"
                iconName: "circle_play"
                value: idsModel.onlineCount
                tooltip: S.libraryContentRedeemersOnlineTitle
                enabled: idsModel.countersEnabled
                onClicked: LibraryEntrySheets.showContentRedeemers(root, "online", root.entryId)
            }
        }
    }

    Item {
        implicitHeight: 8
    }
}
