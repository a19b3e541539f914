import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// How the ticket system works: the introduction, the link to the member's own profile, what earns and
/// costs tickets, the ranks with what each unlocks, and the badges the member can earn.
ScrollView {
    id: root

    /// The window's width sets the widest the rank unlock column may be.
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property real unlockColumnWidth: controller.unlockColumnWidth(windowWidth)

    objectName: "ticketsSystemTab"
    contentWidth: availableWidth
    clip: true

    component Paragraph: AppLabel {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
        lineHeight: 1.2
        font.pixelSize: 15
    }
    component CatalogSectionTitle: Rectangle {
        property alias title: heading.text

        Layout.fillWidth: true
        Layout.topMargin: 12
        implicitHeight: heading.implicitHeight + 20
        radius: Theme.radius
        color: Theme.withAlpha(Theme.primary, Theme.dark ? 0.22 : 0.08)

        AppLabel {
            id: heading

            objectName: "ticketsCatalogTitle"
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            font.pixelSize: 22
            font.weight: Font.Bold
        }
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.cardBorderColor
    }
    component Dimmed: AppLabel {
        color: Theme.withAlpha(Theme.onSurface, 0.68)
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
    // 72 wide and 33/65 of that high, with nothing in the box when the set lacks the picture.
    component Emblem: EmblemBadge {
        Layout.preferredWidth: 72
        Layout.preferredHeight: boxHeight
        Layout.alignment: Qt.AlignTop
        width: 72
        label: ""
    }

    TicketsHowItWorksController {
        id: controller

        objectName: "ticketsHowItWorksController"
    }

    Item {
        width: root.availableWidth
        implicitHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column

            width: Math.min(parent.width - 32, 800)
            x: (parent.width - width) / 2
            y: 16
            spacing: 14

            Paragraph {
                objectName: "ticketsSystemIntro"
                text: S.ticketsSystemIntro
            }
            TicketsInfoSection {
                Layout.fillWidth: true
                title: S.ticketsSystemTicketsTitle
                body: S.ticketsSystemTicketsBody
            }
            TicketsInfoSection {
                Layout.fillWidth: true
                title: S.ticketsSystemRankTitle
                body: S.ticketsSystemRankBody
            }
            Paragraph {
                objectName: "ticketsSystemIncentive"
                text: S.ticketsSystemIncentive
            }

            // The sentence with the link to the member's own profile, the link on the text's baseline.
            TextEdit {
                id: progressLine

                readonly property string before: S.ticketsSystemProgressBefore
                readonly property string link: S.ticketsSystemProgressLink
                // Read again when the text or its layout changes (the arguments tie the bindings to them).
                readonly property rect linkStart: rectAt(before.length, length, width, contentHeight)
                readonly property rect linkEnd: rectAt(before.length + link.length, length, width, contentHeight)

                function rectAt(position, textLength, textWidth, textHeight) {
                    return position <= textLength ? positionToRectangle(position) : Qt.rect(0, 0, 0, 0);
                }

                objectName: "ticketsProgressLine"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: false
                activeFocusOnPress: false
                wrapMode: TextEdit.Wrap
                horizontalAlignment: Text.AlignJustify
                textFormat: TextEdit.RichText
                color: Theme.onSurface
                font.pixelSize: 15
                // Catalogue texts, escaped all the same.
                text: progressLine.escaped(before) + "<span style=\"font-weight:600; text-decoration:underline; color:"
                      + Theme.secondary + "\">" + progressLine.escaped(link) + "</span>"

                function escaped(s) {
                    return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/ $/, "&nbsp;");
                }

                Item {
                    objectName: "ticketsProfileLink"
                    // The link's last line (the whole link unless it wraps).
                    x: progressLine.linkEnd.y > progressLine.linkStart.y + 1 ? 0 : Math.min(progressLine.linkStart.x,
                                                                                          progressLine.linkEnd.x)
                    y: progressLine.linkEnd.y
                    width: Math.max(8, Math.abs(progressLine.linkEnd.x - x))
                    height: Math.max(progressLine.linkEnd.height, 16)

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: controller.openOwnProfile()
                    }
                }
            }

            CatalogSectionTitle {
                title: S.ticketsSystemTicketsTitle
            }
            Paragraph {
                text: S.ticketsTableIntro
            }

            // What earns and costs tickets.
            ColumnLayout {
                objectName: "ticketsActionsList"
                Layout.fillWidth: true
                spacing: 0

                Repeater {
                    model: TicketActionsModel {
                        language: S.localeName
                    }

                    ColumnLayout {
                        id: actionRow

                        required property int index
                        required property string action
                        required property string limits
                        required property string value
                        required property string tone
                        required property int managerTab

                        objectName: "ticketActionRow_" + (index + 1)
                        Layout.fillWidth: true
                        spacing: 0

                        Divider {
                            visible: actionRow.index > 0
                        }
                        // Placed by anchors, not by a row layout: the texts wrap to the width left beside the
                        // value, and the row is as tall as what they then hold (a layout kept the height of
                        // an earlier, narrower pass: an empty line, and the next divider across the limits).
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: Math.max(texts.implicitHeight, valueCell.implicitHeight) + 20

                            Column {
                                id: texts

                                anchors.left: parent.left
                                anchors.right: valueCell.left
                                anchors.rightMargin: 12
                                y: 10
                                spacing: 2

                                AppLabel {
                                    objectName: "ticketActionText"
                                    width: parent.width
                                    text: actionRow.action
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                }
                                Dimmed {
                                    objectName: "ticketActionLimits"
                                    width: parent.width
                                    text: actionRow.limits
                                }
                            }

                            AppLabel {
                                id: valueCell

                                readonly property bool linked: actionRow.managerTab >= 0
                                readonly property string tone: actionRow.tone

                                objectName: "ticketActionValue"
                                anchors.right: parent.right
                                y: 10
                                // Whole pixels, rounded up: a fraction less would wrap the value's last word.
                                width: Math.min(Math.ceil(implicitWidth), 120)
                                text: actionRow.value
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.Wrap
                                font.pixelSize: 15
                                font.weight: Font.Bold
                                font.underline: linked
                                color: tone === "gain" ? Theme.successColor : tone === "loss" ? Theme.error
                                                                                              : Theme.primary

                                HoverHandler {
                                    enabled: valueCell.linked
                                    cursorShape: Qt.PointingHandCursor
                                }
                                TapHandler {
                                    enabled: valueCell.linked
                                    onTapped: controller.openManagerTab(actionRow.managerTab)
                                }
                            }
                        }
                    }
                }
            }

            CatalogSectionTitle {
                title: S.ticketsSystemRankTitle
            }
            Paragraph {
                text: S.ticketsRanksTableIntro
            }

            // The ranks: the same for every member.
            ColumnLayout {
                objectName: "ticketsRanksCatalog"
                Layout.fillWidth: true
                spacing: 0

                Repeater {
                    model: TicketRanksModel {
                        language: S.localeName
                    }

                    ColumnLayout {
                        id: rankRow

                        required property int index
                        required property string slug
                        required property string name
                        required property string ticketsLine
                        required property string unlock
                        required property string picture

                        objectName: "ticketRankRow_" + slug
                        Layout.fillWidth: true
                        spacing: 0

                        Divider {
                            visible: rankRow.index > 0
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 10
                            Layout.bottomMargin: 10
                            spacing: 12

                            Emblem {
                                objectName: "ticketRankPicture"
                                imageName: rankRow.picture
                            }
                            ColumnLayout {
                                objectName: "ticketRankTexts"
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 2

                                AppLabel {
                                    objectName: "ticketRankName"
                                    Layout.fillWidth: true
                                    text: rankRow.name
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                }
                                Dimmed {
                                    objectName: "ticketRankTickets"
                                    Layout.fillWidth: true
                                    text: rankRow.ticketsLine
                                }
                            }
                            AppLabel {
                                objectName: "ticketRankUnlock"
                                Layout.alignment: Qt.AlignTop
                                Layout.maximumWidth: root.unlockColumnWidth
                                Layout.preferredWidth: Math.min(implicitWidth, root.unlockColumnWidth)
                                text: rankRow.unlock
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.Wrap
                                font.pixelSize: 14
                                font.weight: Font.Bold
                                color: Theme.successColor
                            }
                        }
                    }
                }
            }

            CatalogSectionTitle {
                title: S.ticketsSystemBadgesTitle
            }
            Paragraph {
                text: S.ticketsBadgesTableIntro
            }

            // The badges this member can earn.
            ColumnLayout {
                objectName: "ticketsBadgesCatalog"
                Layout.fillWidth: true
                spacing: 18

                Repeater {
                    model: BadgeCatalogModel {
                        language: S.localeName
                    }

                    ColumnLayout {
                        id: block

                        required property string key
                        required property string name
                        required property string requirement
                        required property var tiers

                        objectName: "ticketBadgeCategory_" + key
                        Layout.fillWidth: true
                        spacing: 0

                        AppLabel {
                            objectName: "ticketBadgeName"
                            Layout.fillWidth: true
                            text: block.name
                            wrapMode: Text.Wrap
                            font.pixelSize: 16
                            font.weight: Font.Bold
                        }
                        Dimmed {
                            objectName: "ticketBadgeRequirement"
                            Layout.fillWidth: true
                            Layout.bottomMargin: 4
                            text: block.requirement
                        }

                        Repeater {
                            model: block.tiers

                            ColumnLayout {
                                id: tierRow

                                required property int index
                                required property var modelData

                                objectName: "ticketBadgeTier_" + modelData.metal
                                Layout.fillWidth: true
                                spacing: 0

                                Divider {
                                    visible: tierRow.index > 0
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.topMargin: 8
                                    Layout.bottomMargin: 8
                                    spacing: 12

                                    Emblem {
                                        objectName: "ticketBadgePicture"
                                        imageName: tierRow.modelData.picture
                                    }
                                    ColumnLayout {
                                        objectName: "ticketBadgeTierTexts"
                                        Layout.fillWidth: true
                                        Layout.alignment: Qt.AlignTop
                                        spacing: 2

                                        AppLabel {
                                            objectName: "ticketBadgeMetal"
                                            Layout.fillWidth: true
                                            text: tierRow.modelData.name
                                            font.pixelSize: 15
                                            font.weight: Font.DemiBold
                                        }
                                        Dimmed {
                                            objectName: "ticketBadgeTimes"
                                            Layout.fillWidth: true
                                            text: tierRow.modelData.timesLine
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.maximumWidth: 120
                                        spacing: 2

                                        AppLabel {
                                            objectName: "ticketBadgeReward"
                                            Layout.alignment: Qt.AlignRight
                                            text: tierRow.modelData.reward
                                            horizontalAlignment: Text.AlignRight
                                            font.pixelSize: 15
                                            font.weight: Font.Bold
                                            color: Theme.successColor
                                        }
                                        Dimmed {
                                            Layout.alignment: Qt.AlignRight
                                            text: S.ticketsSystemTicketsTitle
                                            horizontalAlignment: Text.AlignRight
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
