import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A credited person, 76 px wide: the portrait (a person icon without one), the name and, when given, the
/// subtitle (a character or a job). A tap asks for the person's library.
Item {
    id: root

    /// The person: "name", "profileUrl", "subtitle" (see LibraryEntryPeopleModel).
    required property var person
    /// Room for the subtitle's two lines is kept even without one, so the cards of a strip line up.
    property bool subtitleRows: false
    readonly property string subtitle: person && person.subtitle ? person.subtitle : ""

    signal tapped

    implicitWidth: 76
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 0

        Rectangle {
            Layout.preferredWidth: 76
            Layout.preferredHeight: 96
            radius: 8
            color: Theme.surfaceContainerHighest
            border.width: portrait.ready ? 0 : 1
            border.color: Theme.cardBorderColor

            NetworkImage {
                id: portrait

                anchors.fill: parent
                source: root.person && root.person.profileUrl ? root.person.profileUrl : ""
                radius: 8
                verticalAlignment: Image.AlignTop
                decodeSize: Qt.size(Math.round(76 * DisplayDensity.devicePixelRatio),
                                    Math.round(96 * DisplayDensity.devicePixelRatio))
            }
            AppIcon {
                anchors.centerIn: parent
                visible: !portrait.ready
                name: "person"
                size: 38
                color: Theme.onSurfaceVariant
            }
        }

        // Two lines are kept for the name, so the names of a row line up.
        Item {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.preferredHeight: 2 * nameMetrics.lineSpacing

            AppLabel {
                objectName: "libraryEntryPersonName"
                width: parent.width
                text: root.person && root.person.name ? root.person.name : ""
                font.pixelSize: 12
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.preferredHeight: 2 * subtitleMetrics.lineSpacing
            visible: root.subtitle !== "" || root.subtitleRows

            AppLabel {
                objectName: "libraryEntryPersonSubtitle"
                width: parent.width
                text: root.subtitle
                font.pixelSize: 11
                opacity: 0.8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    FontMetrics {
        id: nameMetrics

        font.pixelSize: 12
        font.bold: true
    }
    FontMetrics {
        id: subtitleMetrics

        font.pixelSize: 11
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: 8
        color: Theme.onSurface
        opacity: tap.pressed ? 0.12 : tap.containsMouse ? 0.06 : 0
    }

    MouseArea {
        id: tap

        objectName: "libraryEntryPersonTap"
        anchors.fill: parent
        anchors.margins: -2
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
