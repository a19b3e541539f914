import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The community's rules: an introduction and five titled sections.
ScrollView {
    id: root

    objectName: "ticketsRulesTab"
    contentWidth: availableWidth
    clip: true

    Item {
        width: root.availableWidth
        implicitHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column

            width: Math.min(parent.width - 32, 800)
            x: (parent.width - width) / 2
            y: 16
            spacing: 20

            AppLabel {
                objectName: "ticketsRulesIntro"
                Layout.fillWidth: true
                text: S.ticketsRulesIntro
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignJustify
                lineHeight: 1.2
                font.pixelSize: 15
            }

            Repeater {
                model: ["Behavior", "Ratings", "Comments", "Questions", "Account"]

                TicketsInfoSection {
                    required property string modelData

                    objectName: "ticketsRule_" + modelData
                    Layout.fillWidth: true
                    title: S.lookup("ticketsRules" + modelData + "Title")
                    body: S.lookup("ticketsRules" + modelData + "Body")
                }
            }
        }
    }
}
