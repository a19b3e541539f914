import QtQuick
import Reelmonde.Shell
import Reelmonde.Widgets

/// The poster tile of an entry: stars, poster with list badges, title and year; the first country's flag in
/// the corner. Hovering or holding a press shows the info panel over a dimmed tile; a short press without
/// moving is a tap.
Item {
    id: root

    /// The entry shown (a LibraryEntry card).
    required property var entry
    /// The card's values as the component shows them.
    readonly property var card: LibraryTileTexts.cardOf(entry)
    /// Adds the contribution lines to the info panel.
    property bool showAporteInfo: true
    /// Shown after the title as " · " + suffix when not blank.
    property string titleSuffix
    /// Shown under the tile inside the card; its presses do not reach the tile.
    property Component footer: null
    /// The opaque colour the tile lies on, when known (a grid over the page's surface): the card is then
    /// drawn opaque, which lets a grid of tiles draw in far fewer batches. Transparent: not known.
    property color backdropColor: "transparent"
    /// The info panel and the dimming layer show.
    readonly property bool overlayVisible: tracker.overlayVisible
    /// The info panel has been shown once: its lines are made only from then on, since most tiles of a
    /// long grid are never hovered.
    property bool infoWanted: false
    readonly property var infoLines: infoWanted ? LibraryTileTexts.infoLinesOf(entry, showAporteInfo)
                                                : ({ basic: [], aporte: [] })
    readonly property bool hasInfo: infoLines.basic.length + infoLines.aporte.length > 0
    readonly property bool hasRating: card.ratingAverage !== null && card.ratingAverage !== undefined

    /// A plain tap on the tile area.
    signal tapped

    // A tile reused for another entry makes the info lines again only once the overlay shows for it.
    onEntryChanged: infoWanted = overlayVisible

    implicitWidth: 160
    implicitHeight: 300

    RoundedBox {
        id: cardBox

        objectName: "tileCard"
        anchors.fill: parent
        color: Theme.cardColor
        edgeColor: Theme.cardBorderColor
        edgeWidth: 1
        radius: Theme.radius
        backdrop: root.backdropColor
    }

    TilePressTracker {
        id: tracker

        onTapped: root.tapped()
        onOverlayChanged: {
            if (overlayVisible)
                root.infoWanted = true;
        }
    }

    // Placed by anchors rather than layouts: a reused tile then lays nothing out again when its entry
    // changes, only its texts.
    Item {
        id: tileArea

        objectName: "tileArea"
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - 2 - (footerLoader.active ? footerLoader.height : 0)

        ReelmondeRatingBar10 {
            id: stars

            objectName: "tileStars"
            width: parent.width
            visible: root.hasRating
            value: root.hasRating ? root.card.ratingAverage : 0
            // Opaque on an opaque card: the star pictures of every tile then draw in one batch.
            surfaceBackdrop: cardBox.shownColor
        }

        ReelmondePosterImage {
            objectName: "tilePoster"
            y: stars.visible ? stars.height : 0
            width: parent.width
            height: Math.max(0, texts.y - texts.topMargin - y)
            radius: 0
            border.width: 0
            // Decoded at the poster's own size.
            source: root.card.thumbnailUrl

            // Made only for an entry in the viewer's lists: most tiles of a long grid show no badge.
            Loader {
                objectName: "tileBadges"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 4
                active: root.card.userListKeys.length > 0
                visible: active
                sourceComponent: Component {
                    LibraryEntryThumbListBadges {
                        listKeys: root.card.userListKeys
                        iconSize: 13
                    }
                }
            }
        }

        Column {
            id: texts

            readonly property real topMargin: 6

            x: 6
            y: parent.height - 8 - height
            width: parent.width - 12
            spacing: 2

            // Plain texts in the application font, which is the labels' font too: a grid makes both for every
            // tile scrolled into view, and a label costs three times a text to make.
            Text {
                id: title

                objectName: "tileTitle"
                width: parent.width
                text: LibraryTileTexts.titleText(root.card.title, root.titleSuffix)
                textFormat: Text.PlainText
                color: Theme.onSurface
                font.bold: true
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight

                ParagraphDirection {
                    target: title
                    rightToLeft: title.LayoutMirroring.enabled
                }
            }

            Text {
                objectName: "tileYear"
                width: parent.width
                visible: root.card.year !== ""
                text: root.card.year
                textFormat: Text.PlainText
                color: Theme.onSurfaceVariant
                font.pixelSize: 11
                horizontalAlignment: Text.AlignHCenter
            }
        }

        // A picture of the flag rather than a label: the grid then shares one per country, where a label
        // lays the colour glyph out anew for every tile it makes.
        Image {
            objectName: "tileFlag"
            readonly property string flag: LibraryTileTexts.firstCountryFlag(root.card.country, LanguageProvider.currentLanguage)
            readonly property int pixelSize: 14

            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 4
            visible: flag !== ""
            sourceSize.height: pixelSize
            source: flag === "" ? "" : "image://reelmonde/flag?size=" + pixelSize + "&text=" + encodeURIComponent(flag)
        }

        // The dimming layer and the info panel are made the first time the overlay shows: most tiles of a
        // long grid are never hovered, and the grid makes a tile anew for each cell scrolled into view.
        Loader {
            anchors.fill: parent
            active: root.infoWanted
            sourceComponent: Component {
                Item {
                    id: overlay

                    // Starts hidden, so that the first showing fades in as every later one does.
                    property bool shown: false

                    Component.onCompleted: shown = Qt.binding(() => root.overlayVisible)

                    Rectangle {
                        objectName: "tileDim"
                        anchors.fill: parent
                        color: Theme.shadowColor
                        opacity: overlay.shown ? 0.08 : 0
                        visible: opacity > 0

                        Behavior on opacity {
                            NumberAnimation { duration: 140 }
                        }
                    }

                    Rectangle {
                        id: infoPanel

                        objectName: "tileInfoPanel"
                        width: parent.width
                        height: infoColumn.implicitHeight + 12
                        y: parent.height - height + (overlay.shown ? 0 : height * 0.05)
                        color: Theme.primary
                        opacity: overlay.shown ? 0.9 : 0
                        visible: root.hasInfo && opacity > 0

                        Behavior on opacity {
                            NumberAnimation { duration: 140 }
                        }
                        Behavior on y {
                            NumberAnimation { duration: 140 }
                        }

                        Column {
                            id: infoColumn

                            x: 8
                            y: 6
                            width: parent.width - 16
                            spacing: 3

                            Repeater {
                                model: root.infoLines.basic
                                delegate: LibraryTileInfoLine {}
                            }

                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.onPrimary
                                opacity: 0.4
                                visible: root.infoLines.basic.length > 0 && root.infoLines.aporte.length > 0
                            }

                            Repeater {
                                model: root.infoLines.aporte
                                delegate: LibraryTileInfoLine {}
                            }
                        }
                    }
                }
            }
        }

        MouseArea {
            objectName: "tilePressArea"
            anchors.fill: parent
            hoverEnabled: true
            onEntered: tracker.hovered = true
            onExited: tracker.hovered = false
            onPressed: mouse => tracker.press(Qt.point(mouse.x, mouse.y))
            onPositionChanged: mouse => {
                if (pressed)
                    tracker.move(Qt.point(mouse.x, mouse.y));
            }
            onReleased: tracker.release()
            onCanceled: tracker.cancel()
        }
    }

    Loader {
        id: footerLoader

        objectName: "tileFooter"
        x: 1
        y: parent.height - 1 - height
        width: parent.width - 2
        active: root.footer !== null
        visible: active
        sourceComponent: root.footer
    }
}
