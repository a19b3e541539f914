import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The entry's community counters with the member's own place in them: Watched, Reviews, Likes, Favorites,
/// Watchlist and, signed in, Lists. A count shows who is in the group; an icon changes the member's own
/// state. Below 640 px five or more tiles stand in two rows.
Item {
    id: root

    /// The page's state and the entry shown.
    required property LibraryEntryNavigatorController controller
    required property int libraryEntryId
    /// What the row shows (tests read it).
    readonly property alias model: rowModel
    readonly property var rowSizes: rowModel.rowSizesFor(rowModel.tiles.length, width)

    /// The member asked to see the reviews.
    signal reviewsRequested

    objectName: "libraryEntryStatsRow"
    implicitHeight: rows.implicitHeight

    LibraryEntryStatsRowModel {
        id: rowModel

        controller: root.controller
        entryId: root.libraryEntryId
        secondaryColor: Theme.secondary
        inactiveColor: Theme.primaryFixed
        onReviewsRequested: root.reviewsRequested()
    }

    ColumnLayout {
        id: rows

        width: parent.width
        spacing: 10

        // Counts as models: the lines and tiles stay while their data changes, so a tap is never lost to a
        // rebuilt tile.
        Repeater {
            model: root.rowSizes.length

            delegate: RowLayout {
                id: tileRow

                required property int index
                readonly property int first: index === 0 ? 0 : root.rowSizes[0]

                objectName: "statsRowLine"
                Layout.fillWidth: true
                spacing: 0

                Repeater {
                    model: root.rowSizes[tileRow.index]

                    delegate: LibraryEntryStatsTile {
                        required property int index
                        readonly property string key: tile.key

                        // An equal share of the row for every tile.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        tile: rowModel.tiles[tileRow.first + index]
                        // Read through `tile`, so that they follow its changes (busy, sign-in).
                        iconEnabled: rowModel.iconAction(tile.key) !== ""
                        countEnabled: rowModel.countAction(tile.key) !== ""
                        onIconTapped: rowModel.run(rowModel.iconAction(key), key, root)
                        onCountTapped: rowModel.run(rowModel.countAction(key), key, root)
                    }
                }
            }
        }
    }
}
