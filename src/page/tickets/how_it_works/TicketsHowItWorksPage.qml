import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// How tickets work: the System tab (what earns and costs tickets, the ranks and the badges) and the Rules
/// tab, in the ticket manager's tab bar. Static: it loads nothing and keeps no state; opened again it shows
/// the System tab.
Page {
    id: root

    /// Shown inside another page: no app bar of its own.
    property bool embedded: false

    objectName: "ticketsHowItWorksPage"
    background: Rectangle {
        color: root.embedded ? "transparent" : Theme.surface
    }
    header: AppTitleBar {
        objectName: "ticketsHowItWorksAppBar"
        visible: !root.embedded
        title: S.ticketsHowItWorksTitle
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TicketTabBar {
            objectName: "ticketsHowItWorksTabBar"
            Layout.fillWidth: true
            Layout.maximumWidth: 800
            Layout.alignment: Qt.AlignHCenter
            tabs: [{
                    "key": "system",
                    "iconName": "settings_suggest",
                    "labelKey": "ticketsSystemSectionTitle"
                }, {
                    "key": "rules",
                    "iconName": "rule",
                    "labelKey": "ticketsRulesSectionTitle"
                }]
            currentIndex: contents.currentIndex
            onTabTapped: index => contents.setCurrentIndex(index)
        }

        SwipeView {
            id: contents

            objectName: "ticketsHowItWorksContents"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            TicketsSystemTab {}
            TicketsRulesTab {}
        }
    }
}
