import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The artistic-credits pane of the entry's tab card: the main creative team by role, the cast with their
/// characters and the remaining technical credits with their jobs. A person's card opens the library on
/// that person's entries, oldest first. Without any credit it shows "No data".
Item {
    id: root

    /// The entry's detail map; any shape reads.
    required property var detail
    readonly property LibraryEntryPeopleModel model: peopleModel

    /// Opens the library on one person's entries; a person without a site id opens nothing.
    function openPersonLibraryBrowse(person) {
        const query = LibraryBrowseLinks.personQuery(person && person.record ? person.record : {});
        if (Object.keys(query).length > 0)
            AppNavigation.openLibraryBrowse(query, LibraryBrowseLinks.oldestFirstOrderby);
    }
    function roleTitle(role) {
        return role === "directing" ? S.libraryDetailDirecting : role === "writing" ? S.libraryDetailWriting
             : role === "music" ? S.libraryDetailMusic : S.libraryDetailPhotography;
    }

    objectName: "libraryEntryArtisticPane"
    implicitHeight: peopleModel.hasCredits ? column.implicitHeight + 24 : empty.implicitHeight + 64

    LibraryEntryPeopleModel {
        id: peopleModel

        detail: root.detail
    }

    // The heights of one card kind: portrait, gap and two name lines, with or without two subtitle lines.
    FontMetrics {
        id: nameMetrics

        font.pixelSize: 12
        font.bold: true
    }
    FontMetrics {
        id: subtitleMetrics

        font.pixelSize: 11
    }
    readonly property real nameCardHeight: 96 + 6 + 2 * nameMetrics.lineSpacing
    readonly property real subtitleCardHeight: nameCardHeight + 2 + 2 * subtitleMetrics.lineSpacing
    // A role's title fits its card on one line: the band is one line of the title style and its padding.
    readonly property real roleBandHeight: Math.ceil(roleTitleMetrics.height * 1.15) + 10
    // The band, its gap, the name cards and the padding.
    readonly property real roleCardHeight: roleBandHeight + 6 + nameCardHeight + 4

    FontMetrics {
        id: roleTitleMetrics

        font.pixelSize: 14
        font.weight: Font.Bold
    }

    EmptyDataWidget {
        id: empty

        objectName: "libraryEntryNoPeople"
        anchors.centerIn: parent
        width: parent.width
        visible: !peopleModel.hasCredits
        iconName: "people"
        title: S.libraryDetailNoData
    }

    ColumnLayout {
        id: column

        x: 12
        y: 12
        width: parent.width - 24
        visible: peopleModel.hasCredits
        spacing: 0

        // Main creative team.
        AppLabel {
            Layout.fillWidth: true
            visible: peopleModel.keyCrewGroups.length > 0
            text: S.libraryDetailMainCreativeTeam
            font.bold: true
        }
        LibraryEntryPeopleStrip {
            objectName: "libraryEntryKeyCrewStrip"
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 8
            cards: peopleModel.keyCrewGroups
            spacing: 10
            cardWidth: 168
            // The header band, its gap, the name cards and the padding.
            cardHeight: root.roleCardHeight

            delegate: LibraryEntryRoleGroupCard {
                required property var modelData

                height: root.roleCardHeight
                role: modelData.role
                title: root.roleTitle(modelData.role)
                people: modelData.people
                onPersonTapped: person => root.openPersonLibraryBrowse(person)
            }
        }

        // Cast.
        AppLabel {
            Layout.fillWidth: true
            visible: peopleModel.cast.length > 0
            text: S.libraryDetailCast + ":"
            font.bold: true
        }
        LibraryEntryPeopleStrip {
            objectName: "libraryEntryCastStrip"
            Layout.fillWidth: true
            Layout.topMargin: 2
            cards: peopleModel.cast
            spacing: 10
            cardHeight: root.subtitleCardHeight

            delegate: LibraryEntryPersonCard {
                required property var modelData
                required property int index

                objectName: "libraryEntryPerson_cast_" + index
                person: modelData
                subtitleRows: true
                onTapped: root.openPersonLibraryBrowse(modelData)
            }
        }

        Item {
            implicitHeight: 16
            visible: peopleModel.remainingCrew.length > 0
        }

        // Additional technical credits.
        AppLabel {
            Layout.fillWidth: true
            visible: peopleModel.remainingCrew.length > 0
            text: S.libraryDetailAdditionalCrew
            font.bold: true
        }
        LibraryEntryPeopleStrip {
            objectName: "libraryEntryCrewStrip"
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 4
            cards: peopleModel.remainingCrew
            spacing: 8
            cardHeight: root.subtitleCardHeight

            delegate: LibraryEntryPersonCard {
                required property var modelData
                required property int index

                objectName: "libraryEntryPerson_crew_" + index
                person: modelData
                subtitleRows: true
                onTapped: root.openPersonLibraryBrowse(modelData)
            }
        }
    }
}
