import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// One watch in the diary: the day of the month beside the entry's card, under a month header when the watch
/// starts a month.
Item {
    id: root

    /// The entry (`UserProfileActivityEntry`) and the watch's rating (null for none).
    property var entry
    property var rating: null
    /// The watch's date label ("No date" for undated watches).
    property string dateLabel
    /// The header with the month badge stands above the row.
    property bool showMonthHeader: false
    /// Day of the month, 0 when undated; the month badge's abbreviation and year.
    property int day: 0
    property string month
    property int year: 0

    /// The card was tapped.
    signal openEntryRequested(var scrollToReviewId)

    implicitWidth: 360
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: root.width
        spacing: 0

        RowLayout {
            objectName: "diaryMonthHeader"
            visible: root.showMonthHeader
            Layout.fillWidth: true
            Layout.topMargin: root.day > 0 ? 4 : 0
            Layout.bottomMargin: 8
            spacing: 10

            UserProfileDiaryMonthBadge {
                month: root.month
                year: root.year
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.withAlpha(Theme.outlineVariant, 0.55)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppLabel {
                objectName: "diaryDay"
                Layout.preferredWidth: 40
                Layout.alignment: Qt.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: root.day > 0 ? root.day : "\u2014"
                font.pixelSize: root.day > 0 ? 28 : 22
                font.weight: root.day > 0 ? Font.ExtraBold : Font.Normal
                lineHeight: 1.0
                color: root.day > 0 ? Theme.onSurface : Theme.onSurfaceVariant
            }

            UserProfileActivityCard {
                objectName: "diaryCard"
                Layout.fillWidth: true
                entry: root.entry
                dateText: ""
                label: root.dateLabel
                rating: root.rating
                isOwnActivity: false
                bottomMargin: 6
                onOpenEntryRequested: scrollToReviewId => root.openEntryRequested(scrollToReviewId)
            }
        }
    }
}
