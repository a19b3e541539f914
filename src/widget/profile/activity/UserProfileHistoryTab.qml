import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The profile's History tab: the member's ticket history, embedded (no app bar, no member search). The page
/// lives in a page area above this kit, so the profile page that hosts the tab hands it in as `historyPage`
/// (the ticket history with `embedded` and the member's id); until one is given, a frame names it.
Item {
    id: root

    /// The member whose ledger the tab shows.
    property int userId
    /// Builds the embedded ticket history of `userId`; null shows the frame.
    property Component historyPage: null

    Loader {
        objectName: "historyPageHost"
        anchors.fill: parent
        active: root.historyPage !== null
        sourceComponent: root.historyPage
    }

    ProfileTabPadding {
        anchors.fill: parent
        visible: root.historyPage === null

        ProfileTabNestedFill {
            anchors.fill: parent

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 480)
                spacing: 10

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "history"
                    size: 48
                    color: Theme.withAlpha(Theme.onSurface, 0.7)
                }

                AppLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: S.profileTabHistory
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }

                AppLabel {
                    objectName: "historyPagePlaceholder"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    text: "MycredTicketHistoryPage(userId: " + root.userId + ", embedded: true)"
                    font.family: "monospace"
                    opacity: 0.72
                }
            }
        }
    }
}
