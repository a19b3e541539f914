import QtQuick
import QtQuick.Controls
import Reelmonde.Pages.Help
import Reelmonde.Widgets

/// A page of fixed catalogue texts: one card per entry, at most 800 px wide and centred, each an
/// expandable tile. Cards are built only when they scroll into view.
Page {
    id: root

    /// Which texts the page lists.
    property alias content: entries.content
    /// Keeps entry titles on one line.
    property bool singleLineTitles

    background: Rectangle {
        color: Theme.surface
    }
    header: UserSectionAppBar {
        title: root.title
    }

    ExpandableTextListModel {
        id: entries
    }

    ListView {
        id: list

        objectName: "expandableTextList"
        anchors.fill: parent
        topMargin: 16
        bottomMargin: 16
        spacing: 12
        clip: true
        model: entries
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: entry

            required property int index
            required property string title
            required property string body
            required property bool expanded

            width: ListView.view.width
            implicitHeight: card.implicitHeight

            ExpandableTextCard {
                id: card

                objectName: "expandableTextCard"
                width: Math.min(800, entry.width - 32)
                anchors.horizontalCenter: parent.horizontalCenter
                title: entry.title
                body: entry.body
                expanded: entry.expanded
                singleLineTitle: root.singleLineTitles
                onToggled: entries.setExpanded(entry.index, !entry.expanded)
            }
        }
    }
}
