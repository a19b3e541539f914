import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Widgets

/// The month above a run of watches in the diary: the month's abbreviation on the accent colour over the
/// year, or the no-date badge for undated watches.
Item {
    id: root

    /// The month's abbreviation ("MAR") and year; an empty month draws the no-date badge.
    property string month
    property int year
    readonly property bool dated: root.month !== ""

    implicitWidth: 56
    implicitHeight: root.dated ? monthBand.height + yearBand.height : 48

    Item {
        anchors.fill: parent
        visible: root.dated

        // Each band rounds its outer corners; a square patch fills the corners where the two meet.
        Rectangle {
            id: monthBand

            width: parent.width
            height: monthLabel.implicitHeight + 6
            radius: 8
            color: Theme.secondary

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }

            AppLabel {
                id: monthLabel

                objectName: "diaryBadgeMonth"
                anchors.centerIn: parent
                text: root.month
                font.pixelSize: 11
                font.weight: Font.ExtraBold
                font.letterSpacing: 0.4
                color: Theme.onSecondary
            }
        }

        Rectangle {
            id: yearBand

            anchors.top: monthBand.bottom
            width: parent.width
            height: yearLabel.implicitHeight + 6
            radius: 8
            color: Theme.surfaceContainerHighest

            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: parent.radius
                color: parent.color
            }

            AppLabel {
                id: yearLabel

                objectName: "diaryBadgeYear"
                anchors.centerIn: parent
                text: root.year
                font.pixelSize: 11
                font.weight: Font.Bold
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Theme.withAlpha(Theme.outlineVariant, 0.45)
        }
    }

    Rectangle {
        objectName: "diaryBadgeUndated"
        anchors.fill: parent
        visible: !root.dated
        radius: 8
        color: Theme.surfaceContainerHighest
        border.width: 1
        border.color: Theme.withAlpha(Theme.outlineVariant, 0.5)

        AppIcon {
            anchors.centerIn: parent
            name: "event_busy"
            size: 22
            color: Theme.onSurfaceVariant
        }

        HoverHandler {
            id: undatedHover
        }

        ToolTip.visible: undatedHover.hovered
        ToolTip.text: S.entryWatchedNoDate
        ToolTip.delay: 500
    }
}
