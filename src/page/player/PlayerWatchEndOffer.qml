import QtQuick
import Reelmonde.I18n
import Reelmonde.Pages.Player
import Reelmonde.Widgets

/// "Playback finished": asks whether to log a watch of the film ("Log a watch" opens the entry's watch
/// dates), or Close.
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
        text: S.playerMovieFinishedTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.onDarkColor
        font.pixelSize: 18
        font.weight: Font.Bold
    }
    Item {
        width: 1
        height: 8
    }
    Text {
        width: parent.width
        text: S.playerMovieFinishedPrompt
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.withAlpha(Theme.onDarkColor, 0.65)
        font.pixelSize: 13
    }
    Item {
        width: 1
        height: 22
    }
    AppButton {
        objectName: "playerLogWatch"
        anchors.horizontalCenter: parent.horizontalCenter
        iconName: "visibility"
        iconSize: 26
        text: S.entryWatchedAddButton
        leftPadding: 18
        rightPadding: 18
        topPadding: 10
        bottomPadding: 10
        onClicked: root.offers.openLogWatchSheet()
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
        foregroundOverride: Theme.withAlpha(Theme.onDarkColor, 0.7)
        onClicked: root.offers.dismiss()
    }
}
