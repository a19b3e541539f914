import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Library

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

        Repeater {
            model: root.rowSizes

            delegate: RowLayout {
                id: tileRow

                required property int index
                required property int modelData
                readonly property int first: index === 0 ? 0 : root.rowSizes[0]

                objectName: "statsRowLine"
                Layout.fillWidth: true
                spacing: 0

                Repeater {
                    model: rowModel.tiles.slice(tileRow.first, tileRow.first + tileRow.modelData)

                    delegate: LibraryEntryStatsTile {
                        required property var modelData

                        // An equal share of the row for every tile.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        tile: modelData
                        iconEnabled: rowModel.iconAction(modelData.key) !== ""
                        countEnabled: rowModel.countAction(modelData.key) !== ""
                        onIconTapped: rowModel.run(rowModel.iconAction(modelData.key), modelData.key, root)
                        onCountTapped: rowModel.run(rowModel.countAction(modelData.key), modelData.key, root)
                    }
                }
            }
        }
    }
}
