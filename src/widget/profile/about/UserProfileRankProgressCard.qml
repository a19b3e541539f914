import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// A member's place on the rank ladder: the rail of the six ranks, the current emblem, the ticket progress
/// towards the next rank and the nine counters of the member record.
Item {
    id: root

    /// The member (ReelmondeUser).
    property var user
    readonly property var card: { S.localeName; return UserProfileAbout.rankCard(root.user); }
    readonly property var counters: { S.localeName; return UserProfileAbout.counterLines(root.user); }
    /// The width beside the rail.
    /// The ladder's width: room on each plate for the longest rank name at the theme's smallest text.
    readonly property real railWidth: 84
    readonly property real infoWidth: Math.max(0, root.width - root.railWidth - 10)

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: root.width
        spacing: 14

        UserProfileAboutSectionHeader {
            Layout.fillWidth: true
            title: S.profileProgressSectionTitle
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            // The ladder: novato at the top, titan at the bottom, a connector between two ranks.
            Column {
                objectName: "rankRail"
                Layout.preferredWidth: root.railWidth
                Layout.alignment: Qt.AlignTop

                Repeater {
                    model: root.card.steps

                    Column {
                        id: step

                        required property var modelData
                        required property int index

                        width: root.railWidth

                        RankBadge {
                            objectName: "rankRailStep"
                            width: root.railWidth
                            // The name may take the plate's whole width, unspaced.
                            marginXFactor: 0.08
                            letterSpacing: 0
                            rankSlug: step.modelData.slug
                            grayscale: !step.modelData.reached
                            opacity: step.modelData.opacity
                        }

                        AppLabel {
                            objectName: "rankRailThreshold"
                            width: root.railWidth
                            topPadding: 2
                            horizontalAlignment: Text.AlignHCenter
                            text: String(step.modelData.threshold)
                            font.pixelSize: 11
                            font.weight: step.modelData.current ? Font.ExtraBold : Font.DemiBold
                            color: step.modelData.current ? Theme.secondary
                                 : step.modelData.reached ? Theme.hintColor
                                 : Theme.withAlpha(Theme.onSurface, 0.4)
                        }

                        Item {
                            visible: step.index < 5
                            width: root.railWidth
                            height: 10

                            Rectangle {
                                objectName: "rankRailConnector"
                                readonly property real fill: step.index < 5 ? root.card.connectors[step.index] : 0

                                anchors.centerIn: parent
                                width: 2
                                height: 10
                                color: Theme.withAlpha(Theme.onSurface, 0.14)

                                Rectangle {
                                    width: parent.width
                                    height: parent.height * parent.fill
                                    color: Theme.secondary
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 0

                AppLabel {
                    Layout.alignment: Qt.AlignHCenter
                    text: S.profileRankLabel
                    font.pixelSize: 12
                    color: Theme.hintColor
                }

                RankBadge {
                    objectName: "rankEmblem"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(180, root.infoWidth)
                    Layout.preferredHeight: boxHeight
                    Layout.bottomMargin: 8
                    width: Math.min(180, root.infoWidth)
                    rankSlug: root.card.slug
                }

                AppLabel {
                    objectName: "rankMaxReached"
                    visible: root.card.maxReached
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: S.profileRankMaxReached
                    color: Theme.secondary
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                Rectangle {
                    objectName: "rankProgressBar"
                    visible: !root.card.maxReached
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(280, root.infoWidth)
                    Layout.preferredHeight: 7
                    implicitWidth: Math.min(280, root.infoWidth)
                    implicitHeight: 7
                    radius: 6
                    color: Theme.withAlpha(Theme.onSurface, 0.08)

                    Rectangle {
                        width: parent.width * root.card.progress
                        height: parent.height
                        radius: 6
                        color: Theme.secondary
                    }
                }

                AppLabel {
                    objectName: "rankProgressText"
                    visible: !root.card.maxReached
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    horizontalAlignment: Text.AlignHCenter
                    text: root.card.progressText
                }

                AppLabel {
                    objectName: "rankToNextText"
                    visible: !root.card.maxReached && text !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    horizontalAlignment: Text.AlignHCenter
                    text: root.card.toNextText
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                ColumnLayout {
                    objectName: "counterBlock"
                    Layout.topMargin: 12
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: false
                    Layout.preferredWidth: Math.min(300, root.infoWidth)
                    Layout.maximumWidth: 300
                    spacing: 4

                    Repeater {
                        model: root.counters

                        RowLayout {
                            id: line

                            required property var modelData

                            objectName: "counterLine"
                            Layout.fillWidth: true
                            spacing: 6

                            Item {
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20

                                AppIcon {
                                    anchors.centerIn: parent
                                    name: line.modelData.icon
                                    size: 16
                                    color: Theme.withAlpha(Theme.onSurface, 0.55)
                                }
                            }

                            AppLabel {
                                objectName: "counterName"
                                Layout.fillWidth: true
                                text: line.modelData.name + ":"
                                font.pixelSize: 13
                                color: Theme.hintColor
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }

                            AppLabel {
                                objectName: "counterValue"
                                text: line.modelData.value
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
        }
    }
}
