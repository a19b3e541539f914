import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One badge category: its name, the row of medals (the current tier enlarged) and the progress towards
/// the next tier, or the count with "Nivel máximo" at the top.
Item {
    id: root

    /// The category (ReelmondeBadgeProgress).
    property var badge
    readonly property var card: { S.localeName; return UserProfileAbout.badgeCard(root.badge, root.width); }
    /// The height of the tallest medal: the others stand centred on it.
    readonly property real medalRowHeight: {
        let widest = 0;
        for (const medal of root.card.medals)
            widest = Math.max(widest, medal.width);
        return 0.5076923076923077 * widest;
    }

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: root.width
        spacing: 0

        AppLabel {
            objectName: "badgeCategoryName"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: root.card.name
            font.weight: Font.DemiBold
            color: Theme.hintColor
            wrapMode: Text.Wrap
        }

        Row {
            objectName: "badgeMedalRow"
            visible: root.card.medals.length > 0
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            spacing: 4

            Repeater {
                model: root.card.medals

                // The enlarged medal is taller: the others stand centred beside it.
                Item {
                    id: medalBox

                    required property var modelData

                    width: modelData.width
                    height: root.medalRowHeight

                    BadgeBadge {
                        id: medal

                        objectName: "badgeMedal"
                        y: (medalBox.height - height) / 2
                        width: medalBox.modelData.width
                        metal: medalBox.modelData.metal
                        label: medalBox.modelData.label
                        grayscale: medalBox.modelData.grey
                        opacity: medalBox.modelData.opacity
                    }
                }
            }
        }

        RowLayout {
            visible: root.card.maxed
            spacing: 4

            AppLabel {
                objectName: "badgeCount"
                text: root.card.countText
                color: Theme.hintColor
            }

            AppLabel {
                objectName: "badgeMaxed"
                text: S.badgeProgressMax
                color: Theme.secondary
                font.weight: Font.DemiBold
            }
        }

        Rectangle {
            objectName: "badgeProgressBar"
            visible: !root.card.maxed
            Layout.fillWidth: true
            Layout.preferredHeight: 7
            radius: 6
            color: Theme.withAlpha(Theme.onSurface, 0.08)

            Rectangle {
                width: parent.width * root.card.progress
                height: parent.height
                radius: 6
                color: Theme.tertiary
            }
        }

        AppLabel {
            objectName: "badgeProgressText"
            visible: !root.card.maxed
            Layout.topMargin: 6
            text: root.card.progressText
            color: Theme.hintColor
        }

        AppLabel {
            objectName: "badgeToNextText"
            visible: !root.card.maxed && text !== ""
            Layout.topMargin: 4
            Layout.fillWidth: true
            text: root.card.toNextText
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
    }
}
