import QtQuick
import Reelmonde.I18n
import Reelmonde.Pages.Player
import Reelmonde.Widgets

/// "Episode finished": the next episode's title line and "Watch next" with what it costs ("Free" on the free
/// style for an episode already played online, else the ticket price, or nothing), and Close. After the last
/// episode only Close is offered.
PlayerEndOfferLayer {
    id: root

    required property PlayerEndOffers offers

    AppIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "check_circle_filled"
        size: 40
        color: Theme.tertiary
    }
    Item {
        width: 1
        height: 14
    }
    Text {
        objectName: "playerEndOfferTitle"
        width: parent.width
        text: S.playerEpisodeFinishedTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.onDarkColor
        font.pixelSize: 18
        font.weight: Font.Bold
    }
    Column {
        width: parent.width
        visible: root.offers.nextEpisodeSubtitle !== ""

        Item {
            width: 1
            height: 8
        }
        Text {
            width: parent.width
            text: S.playerNextEpisodePrompt
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.withAlpha(Theme.onDarkColor, 0.65)
            font.pixelSize: 13
        }
        Item {
            width: 1
            height: 4
        }
        Text {
            objectName: "playerNextEpisodeSubtitle"
            width: parent.width
            text: root.offers.nextEpisodeSubtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: Theme.onDarkColor
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
    Item {
        width: 1
        height: 22
    }
    AppButton {
        id: watchNext

        // Free, or the price with its ticket, under the label; nothing when the site gave no price.
        readonly property string costText: root.offers.nextEpisodeFree ? S.libraryContentFreeLabel : root.offers.nextEpisodePrice

        objectName: "playerWatchNext"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.offers.hasNextEpisode
        variant: root.offers.nextEpisodeFree ? "free" : "raised"
        text: S.playerWatchNextEpisode
        leftPadding: 18
        rightPadding: 22
        topPadding: 10
        bottomPadding: 10
        onClicked: root.offers.openNextEpisode()

        contentItem: Row {
            spacing: 10

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "circle_play"
                size: 26
                color: watchNext.foreground
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    text: watchNext.text
                    textFormat: Text.PlainText
                    color: watchNext.foreground
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }
                Row {
                    objectName: "playerWatchNextCost"
                    visible: watchNext.costText !== ""
                    spacing: 4

                    AppIcon {
                        objectName: "playerWatchNextTicket"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.offers.nextEpisodeFree
                        name: "ticket"
                        size: 18
                        color: Theme.primaryFixed
                    }
                    Text {
                        objectName: "playerWatchNextCostText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: watchNext.costText
                        textFormat: Text.PlainText
                        color: Theme.primaryFixed
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }
    Item {
        width: 1
        height: 10
    }
    AppButton {
        objectName: "playerEndOfferClose"
        anchors.horizontalCenter: parent.horizontalCenter
        variant: "text"
        text: S.playerEpisodeFinishedDismiss
        onClicked: root.offers.dismiss()
    }
}
