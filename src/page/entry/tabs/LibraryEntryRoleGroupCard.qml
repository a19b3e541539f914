import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// One key role of the credits (directing, writing, music, photography): a header band with the role's
/// title over the role's people, name only, in one centred row. As wide as its cards, or as its title on one
/// line when that is wider.
Rectangle {
    id: root

    /// The role's title.
    required property string title
    /// The role's people (see LibraryEntryPeopleModel).
    required property var people
    /// The role's key: its cards are named "libraryEntryPerson_<role>_<index>".
    property string role

    signal personTapped(var person)

    objectName: "libraryEntryRoleGroupCard"
    implicitWidth: LibraryEntryTabMetrics.roleGroupCardWidth(people.length, title, titleMetrics.advanceWidth)
    implicitHeight: column.implicitHeight + 4
    radius: 10
    color: Theme.surfaceContainerHighest
    border.width: 1
    border.color: Theme.cardBorderColor
    clip: true

    // The title on one line in the header's text style, whatever the card's width.
    TextMetrics {
        id: titleMetrics

        font: header.font
        text: root.title
    }

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 6

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 10
            color: Theme.secondaryContainer
            radius: root.radius

            // Square lower corners under the band.
            Rectangle {
                id: bandFoot

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }

            AppLabel {
                id: header

                objectName: "libraryEntryRoleTitle"
                anchors.centerIn: parent
                width: parent.width - 8
                text: root.title
                color: Theme.onSecondaryContainer
                font.pixelSize: 14
                font.weight: Font.Bold
                lineHeight: 1.15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            spacing: 8

            Repeater {
                model: root.people

                delegate: LibraryEntryPersonCard {
                    required property var modelData
                    required property int index

                    objectName: "libraryEntryPerson_" + root.role + "_" + index
                    person: modelData
                    onTapped: root.personTapped(modelData)
                }
            }
        }
    }
}
