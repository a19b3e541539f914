import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The member's ads-free status: while a period runs, its end date and, in its last week, how many days are
/// left; otherwise that ads show and a plan turns them off.
Rectangle {
    id: root

    /// A period runs.
    property bool active: false
    /// The period's end in the member's date format.
    property string untilText
    /// Days left in the last week of the period; 0 hides the line.
    property int expiringInDays: 0
    readonly property color accent: root.active ? Theme.successColor : Theme.secondary

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 32
    radius: Theme.radius
    color: Theme.withAlpha(root.accent, Theme.dark ? 0.14 : 0.08)
    border.width: 1
    border.color: Theme.withAlpha(root.accent, 0.55)

    RowLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: root.active ? "check_circle" : "visibility"
            size: 32
            color: root.accent
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            AppLabel {
                objectName: "ticketAdsFreeStatusTitle"
                Layout.fillWidth: true
                text: root.active ? S.adsFreeActiveTitle : S.adsFreeInactiveTitle
                font.pixelSize: 18
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            AppLabel {
                objectName: "ticketAdsFreeStatusBody"
                Layout.fillWidth: true
                text: root.active ? S.adsFreeActiveUntil(root.untilText) : S.adsFreeInactiveBody
                color: Theme.withAlpha(Theme.onSurface, 0.8)
                wrapMode: Text.Wrap
            }
            AppLabel {
                objectName: "ticketAdsFreeExpiring"
                Layout.fillWidth: true
                visible: root.active && root.expiringInDays > 0
                text: S.adsFreeExpiringSoon(root.expiringInDays)
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
        }
    }
}
