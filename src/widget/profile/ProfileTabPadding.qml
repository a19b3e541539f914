import QtQuick

/// The standard padding of a profile tab's body, of the lists panel, the statistics and About tabs, the
/// community feeds, the leaderboard and the embedded ticket history: 8 on all four sides. Children fill the
/// padded area with `anchors.fill: parent`.
Item {
    id: root

    /// The padded content.
    default property alias content: inner.data
    readonly property real padding: 8

    Item {
        id: inner

        anchors.fill: parent
        anchors.margins: root.padding
    }
}
