import QtQuick

/// The home app bar's title slot. It shows its child alone; the playing-on-TV banner of the narrow
/// layout takes its place here once casting reports sessions.
Item {
    id: root

    /// The wide layout (the banner only ever shows on the narrow one).
    property bool desktop: false
    /// The title: the top navigation or the brand.
    default property alias child: holder.data

    Item {
        id: holder

        anchors.fill: parent
    }
}
