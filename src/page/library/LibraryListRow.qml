import QtQuick
import QtQuick.Layouts
import Reelmonde.Shell
import Reelmonde.Widgets

/// An entry in the list layout: the poster with its list badges on the left; stars, title, year and type,
/// countries and director on the right. The whole row is one tap.
Rectangle {
    id: root

    /// The entry shown (a LibraryEntry card).
    required property var entry
    /// The card's values as the component shows them.
    readonly property var card: LibraryTileTexts.cardOf(entry)
    /// The height offered to the row (140 when unbounded).
    property real offeredHeight: 120
    readonly property real rowHeight: LibraryTileTexts.listRowHeight(offeredHeight)
    readonly property real posterWidth: LibraryTileTexts.listRowPosterWidth(rowHeight)
    readonly property real posterHeight: rowHeight - 16
    readonly property bool hasRating: card.ratingAverage !== null && card.ratingAverage !== undefined
    readonly property string yearLine: LibraryTileTexts.yearAndTypeLine(card.year, card.contentType)
    readonly property string countriesLine: LibraryTileTexts.countriesText(card.country, LanguageProvider.currentLanguage)

    /// The row was tapped.
    signal tapped

    implicitHeight: rowHeight
    implicitWidth: 480
    color: rowArea.containsMouse ? Theme.hoverColor : Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor
    radius: Theme.radius

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12

        ReelmondePosterImage {
            id: poster

            readonly property size decodeSize: LibraryTileTexts.posterDecodeSize(width, height, DisplayDensity.devicePixelRatio)

            objectName: "rowPoster"
            Layout.preferredWidth: root.posterWidth
            Layout.preferredHeight: root.posterHeight
            Layout.alignment: Qt.AlignVCenter
            radius: 6
            fillMode: Image.PreserveAspectFit
            source: root.card.thumbnailUrl
            memCacheWidth: decodeSize.width
            memCacheHeight: decodeSize.height

            LibraryEntryThumbListBadges {
                objectName: "rowBadges"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 3
                listKeys: root.card.userListKeys
                iconSize: 11
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Item { Layout.fillHeight: true }

            ReelmondeRatingBar10 {
                objectName: "rowStars"
                // Narrow cells (two columns at 500 px) leave the text column less than the stars' natural
                // width: the stars take the column's width and shrink to it instead of running past the row.
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.maximumWidth: implicitWidth
                visible: root.hasRating
                inline: true
                inlineCompact: true
                value: root.hasRating ? root.card.ratingAverage : 0
            }

            Item { Layout.fillHeight: true; visible: root.hasRating }

            AppLabel {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: root.card.title
                font.bold: true
                font.pixelSize: 15
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Item { Layout.fillHeight: true }

            AppLabel {
                objectName: "rowYearLine"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.yearLine
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }

            AppLabel {
                objectName: "rowCountries"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.countriesLine
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }

            AppLabel {
                objectName: "rowDirector"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.card.director.trim()
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }

            Item { Layout.fillHeight: true }
        }
    }

    MouseArea {
        id: rowArea

        objectName: "rowTapArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
