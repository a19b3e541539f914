import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Player
import Reelmonde.Player
import Reelmonde.Shell
import Reelmonde.Widgets

/// The full-window video player: the picture in a box of its own shape on black, the subtitle line drawn
/// over it, the "Loading..." scrim while the page moves to the member's resume point, and the controls overlay
/// (back, information, centre seeks and play, the position slider, volume, time, subtitle, audio and speed choices and full
/// screen) that shows on pointer activity and hides itself after 3 s. At the end of the media an offer covers
/// the page: the next episode of the playlist, or logging a watch of the film (PlayerEndOffers). Escape closes
/// an open sheet, then the offer, then leaves full screen, then the page.
/// Every parameter is read once, when the page starts; the page's own `title` is the title line of the media.
Page {
    id: root

    /// What to play: an http or https URL or a local file path.
    property string mediaUrl
    /// URL or path describing the same media; handed on to casting and the next episode.
    property string metadataSourceUrl
    /// Episode reference such as "1x03"; empty for none.
    property string episodeRef
    /// The catalogue entry; 0 for none (no resume points).
    property int entryId: 0
    /// Poster of the entry.
    property string thumbnailUrl
    /// The entry's catalogue card, handed on unchanged.
    property var entry
    /// Content type of the entry.
    property string contentType
    /// Run after the page was left with its back action.
    property var onExit
    /// A saved position the opener knows (ms); 0 for none.
    property real initialPositionMs: 0
    /// A duration the opener knows (ms); 0 for none.
    property real knownDurationMs: 0
    /// The series' episode playlist (a SeriesEpisodePlaylist, or the contribution's files as a map, see
    /// PlayerEndOffers.episodePlaylist); null for none.
    property var episodePlaylist: null
    /// The page's state.
    readonly property LibraryAportePlayerController controller: controller
    /// The media plays (read by the end-to-end walks).
    readonly property bool playing: controller.player ? controller.player.playing : false
    /// The overlay's state (read by the tests).
    readonly property PlayerControlsState controls: controls
    /// The end-of-playback offers; the cast mode holds them off with `suppressed`.
    readonly property PlayerEndOffers offers: endOffers
    /// The cast mode: the page casting to a television (read by the tests).
    readonly property PlayerCastMode castMode: castMode
    /// The open choice sheet's options and what a tap on one does.
    property var sheetOptions: []
    property var sheetAction: function (index) {}

    // Escape and Back take away what covers the video first (the kit takes them for its sheets before the
    // page sees them), then leave.
    function dismissOrGoBack() {
        if (!endOffers.dismissShown())
            controller.goBack();
    }
    function openCastDialog() {
        UiKit.showDraggableAppSheet(castSheet, S.castDialogTitle, { intrinsicHeight: true, style: SheetRequest.Compact, intrinsicContentPadding: 0 });
    }
    function toggleFullscreen() {
        if (castMode.casting)
            return;
        controller.fullscreen = !controller.fullscreen;
        controls.activity(false);
    }
    function openOptionSheet(title, options, action) {
        root.sheetOptions = options;
        root.sheetAction = action;
        UiKit.showDraggableAppSheet(optionSheet, title, { intrinsicHeight: true, style: SheetRequest.Compact });
    }
    function openSpeedSelector() {
        const options = controls.speedOptions;
        openOptionSheet(S.playerSpeed, options, index => controls.chooseRate(options[index].value));
    }
    function openAudioSelector() {
        const options = controls.audioTracks;
        openOptionSheet(S.playerAudio, options, index => controls.chooseAudioTrack(options[index].id));
    }
    function openSubtitleSelector() {
        const options = [{ "id": "no", "label": S.playerSubtitlesOff, "selected": !controls.subtitlesActive }];
        for (const track of controls.subtitleTracks)
            options.push(track);
        openOptionSheet(S.playerSubtitles, options, index => controls.chooseSubtitleTrack(options[index].id));
    }

    objectName: "libraryAportePlayerPage"
    focus: true
    background: Rectangle {
        color: Theme.shadowColor
    }
    Keys.onEscapePressed: root.dismissOrGoBack()
    Keys.onBackPressed: root.dismissOrGoBack()

    LibraryAportePlayerController {
        id: controller

        mediaUrl: root.mediaUrl
        episodeRef: root.episodeRef
        entryId: root.entryId
        initialPositionMs: root.initialPositionMs
        knownDurationMs: root.knownDurationMs
        window: root.Window.window
        onLeaveRequested: {
            if (root.StackView.status !== StackView.Active && root.StackView.status !== StackView.Activating)
                return;
            AppNavigation.popOrGoHome();
            const exitAction = root.onExit;
            if (typeof exitAction === "function")
                exitAction();
        }
    }

    // Cast mode: while the page casts, the overlay replaces the picture and the controls drive the television.
    PlayerCastMode {
        id: castMode

        objectName: "playerCastMode"
        controller: controller
        title: root.title
        metadataSourceUrl: root.metadataSourceUrl
        thumbnailUrl: root.thumbnailUrl
        contentType: root.entry && root.entry.contentType ? root.entry.contentType : root.contentType
    }

    Item {
        id: pictureBox

        objectName: "playerPictureBox"
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * controller.aspectRatio)
        height: width / controller.aspectRatio

        MpvVideoItem {
            objectName: "playerVideo"
            anchors.fill: parent
            player: controller.player
        }

        Item {
            objectName: "playerSubtitle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottomMargin: 24
            height: subtitleLine.height
            visible: subtitleLine.text !== ""

            Rectangle {
                anchors.centerIn: subtitleLine
                width: subtitleLine.contentWidth + 12
                height: subtitleLine.contentHeight + 4
                color: Theme.shadowColor
                opacity: 0xAA / 0xFF
            }
            Text {
                id: subtitleLine

                objectName: "playerSubtitleText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, implicitWidth)
                text: controller.player ? controller.player.subtitleText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.onDarkColor
                font.pixelSize: 32
                font.weight: Font.Normal
                font.letterSpacing: 0
                font.wordSpacing: 0
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.4
            }
        }
    }

    Item {
        objectName: "playerLoadingScrim"
        anchors.fill: parent
        visible: controller.waitingForResume && !castMode.casting

        Rectangle {
            anchors.fill: parent
            color: Theme.shadowColor
            opacity: 0.35
        }
        Column {
            anchors.centerIn: parent
            spacing: 12

            AppSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 28
                strokeWidth: 2.6
                color: Theme.onDarkColor
            }
            Text {
                objectName: "playerLoadingText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: S.loading
                color: Theme.onDarkColor
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }

    // Taps that no control takes toggle the controls; a double tap switches full screen.
    Item {
        objectName: "playerTapArea"
        anchors.fill: parent

        TapHandler {
            onSingleTapped: controls.activity(true)
            onDoubleTapped: root.toggleFullscreen()
        }
    }

    PlayerNextEpisodeOffer {
        objectName: "playerNextEpisodeOffer"
        anchors.fill: parent
        visible: endOffers.showNextEpisodeOffer && !endOffers.suppressed
        offers: endOffers
    }
    PlayerWatchEndOffer {
        objectName: "playerWatchEndOffer"
        anchors.fill: parent
        visible: endOffers.showWatchEndOffer && !endOffers.suppressed
        offers: endOffers
    }
    PlayerNextEpisodeScrim {
        objectName: "playerNextEpisodeScrim"
        anchors.fill: parent
        visible: endOffers.loadingNextEpisode
    }
    // Above the tap area, whose tap would take the press from the overlay's button.
    PlayerCastOverlay {
        objectName: "playerCastOverlay"
        anchors.fill: parent
        visible: castMode.casting
        deviceName: castMode.deviceName
        thumbnailUrl: root.thumbnailUrl
        onDisconnectClicked: castMode.stopCast()
    }

    // Only a moving pointer counts: the window also repeats hover reports while the picture changes.
    HoverHandler {
        property point lastPosition: Qt.point(-1, -1)

        onPointChanged: {
            const position = point.scenePosition;
            if (position.x === lastPosition.x && position.y === lastPosition.y)
                return;
            lastPosition = position;
            controls.activity(false);
        }
    }

    Item {
        id: topBar

        objectName: "playerTopBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: topRow.implicitHeight + 6 + 16
        opacity: controls.controlsVisible ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 220
            }
        }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Theme.withAlpha(Theme.shadowColor, 0.55)
                }
                GradientStop {
                    position: 1
                    color: Theme.withAlpha(Theme.shadowColor, 0)
                }
            }
        }
        RowLayout {
            id: topRow

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.topMargin: 6
            spacing: 4

            PlayerCenterButton {
                objectName: "playerBack"
                iconName: "nav_back"
                iconSize: 20
                inset: 6
                circleOpacity: 0.45
                Accessible.name: S.back
                ToolTip.visible: hovered
                ToolTip.text: S.back
                ToolTip.delay: 600
                onClicked: controller.goBack()
            }
            Text {
                objectName: "playerTitle"
                Layout.fillWidth: true
                text: root.title.trim()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.onDarkColor
                style: Text.Raised
                styleColor: Theme.withAlpha(Theme.shadowColor, 0.6)
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            PlayerBarButton {
                objectName: "playerCast"
                iconName: castMode.casting ? "cast_connected" : "cast"
                iconColor: castMode.casting ? Theme.secondary : Theme.onDarkColor
                tip: castMode.casting ? S.castConnectedTo(castMode.deviceName) : S.castSendToTv
                onClicked: root.openCastDialog()
            }
            PlayerBarButton {
                objectName: "playerInfo"
                iconName: "info"
                enabled: controller.mediaReady
                tip: controller.mediaReady ? S.playerInfo : S.loading
                onClicked: controls.openInfoSheet(root.mediaUrl, root.entryId, root.title)
            }
        }
    }

    Row {
        id: centreButtons

        objectName: "playerCentreButtons"
        anchors.centerIn: parent
        spacing: 28
        opacity: controls.controlsVisible && !controller.waitingForResume && !endOffers.covering ? 1 : 0
        // An offer takes their place at once; they do not fade over it.
        visible: opacity > 0 && !endOffers.covering

        Behavior on opacity {
            NumberAnimation {
                duration: 250
            }
        }

        PlayerCenterButton {
            objectName: "playerBack30"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "replay_30"
            onClicked: {
                if (castMode.casting) {
                    castMode.seekBy(-30);
                    controls.activity(false);
                } else {
                    controls.seekBy(-30);
                }
            }
        }
        PlayerCenterButton {
            objectName: "playerCentrePlay"
            anchors.verticalCenter: parent.verticalCenter
            width: 72
            height: 72
            iconName: (castMode.casting ? castMode.tvPlaying : controls.playing) ? "pause" : "play"
            iconSize: 42
            circleOpacity: 0.45
            borderColor: castMode.casting ? Theme.secondary : Theme.withAlpha(Theme.onDarkColor, 0.6)
            onClicked: {
                if (castMode.casting) {
                    castMode.togglePlayPause();
                    controls.activity(false);
                } else {
                    controls.togglePlayPause();
                }
            }
        }
        PlayerCenterButton {
            objectName: "playerForward30"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "forward_30"
            onClicked: {
                if (castMode.casting) {
                    castMode.seekBy(30);
                    controls.activity(false);
                } else {
                    controls.seekBy(30);
                }
            }
        }
    }

    Rectangle {
        id: bottomBar

        objectName: "playerBottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bottomColumn.implicitHeight + 12
        color: Theme.withAlpha(Theme.shadowColor, 0.55)
        opacity: controls.controlsVisible && !endOffers.covering ? 1 : 0
        visible: opacity > 0 && !endOffers.covering

        Behavior on opacity {
            NumberAnimation {
                duration: 220
            }
        }

        ColumnLayout {
            id: bottomColumn

            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 0

            Slider {
                id: positionSlider

                objectName: "playerSlider"
                Layout.fillWidth: true
                from: 0
                to: castMode.casting ? castMode.sliderMaximum : controls.sliderMaximum
                value: castMode.casting ? castMode.castPositionMs : controls.sliderValue
                live: true
                onMoved: {
                    if (castMode.casting) {
                        castMode.dragTo(value);
                        controls.activity(false);
                    } else {
                        controls.seekToMs(value);
                    }
                }
                // While casting the television is sought once, when the drag ends.
                onPressedChanged: {
                    if (!pressed && castMode.casting)
                        castMode.endDrag(value);
                }
                background: Item {
                    x: positionSlider.leftPadding
                    y: positionSlider.topPadding + positionSlider.availableHeight / 2 - height / 2
                    implicitHeight: 2.5
                    width: positionSlider.availableWidth
                    height: 2.5

                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: Theme.withAlpha(Theme.onDarkColor, 0.24)
                    }
                    Rectangle {
                        width: positionSlider.visualPosition * parent.width
                        height: parent.height
                        radius: height / 2
                        color: Theme.secondary
                    }
                }
                handle: Rectangle {
                    x: positionSlider.leftPadding + positionSlider.visualPosition * (positionSlider.availableWidth - width)
                    y: positionSlider.topPadding + positionSlider.availableHeight / 2 - height / 2
                    implicitWidth: 14
                    implicitHeight: 14
                    radius: 7
                    color: Theme.secondary
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 2

                PlayerBarButton {
                    objectName: "playerBarPlay"
                    iconName: (castMode.casting ? castMode.tvPlaying : controls.playing) ? "pause" : "play"
                    onClicked: {
                        if (castMode.casting) {
                            castMode.togglePlayPause();
                            controls.activity(false);
                        } else {
                            controls.togglePlayPause();
                        }
                    }
                }
                PlayerBarButton {
                    objectName: "playerVolume"
                    visible: !castMode.casting
                    iconName: controls.volume > 0 ? "volume_up" : "volume_off"
                    onClicked: controls.toggleVolume()
                }
                Text {
                    objectName: "playerTime"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    text: castMode.casting ? castMode.timeText : controls.timeText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.onDarkColor
                    font.pixelSize: 12
                }
                PlayerBarButton {
                    objectName: "playerSubtitlesButton"
                    visible: !castMode.casting && controls.subtitleTracks.length > 0
                    iconName: "subtitles"
                    iconColor: controls.subtitlesActive ? Theme.secondary : Theme.onDarkColor
                    tip: S.playerSubtitles
                    onClicked: {
                        root.openSubtitleSelector();
                        controls.activity(false);
                    }
                }
                PlayerBarButton {
                    objectName: "playerAudioButton"
                    visible: !castMode.casting && controls.audioTracks.length > 0
                    iconName: "audiotrack"
                    iconColor: controls.audioTrackActive ? Theme.secondary : Theme.onDarkColor
                    tip: S.playerAudio
                    onClicked: {
                        root.openAudioSelector();
                        controls.activity(false);
                    }
                }
                AbstractButton {
                    id: speedChip

                    readonly property color tint: controls.rate === 1 ? Theme.onDarkColor : Theme.secondary

                    objectName: "playerSpeedChip"
                    visible: !castMode.casting
                    Layout.leftMargin: 2
                    Layout.rightMargin: 2
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 3
                    bottomPadding: 3
                    hoverEnabled: true
                    text: controls.rateText
                    Accessible.name: S.playerSpeed
                    ToolTip.visible: hovered
                    ToolTip.text: S.playerSpeed
                    ToolTip.delay: 600
                    onClicked: {
                        root.openSpeedSelector();
                        controls.activity(false);
                    }
                    background: Rectangle {
                        radius: 4
                        color: speedChip.hovered ? Theme.withAlpha(Theme.onDarkColor, 0.1) : "transparent"
                        border.width: 1
                        border.color: controls.rate === 1 ? Theme.withAlpha(Theme.onDarkColor, 0.54) : Theme.secondary
                    }
                    contentItem: Text {
                        objectName: "playerSpeedText"
                        text: speedChip.text
                        textFormat: Text.PlainText
                        color: speedChip.tint
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
                PlayerBarButton {
                    objectName: "playerFullscreen"
                    visible: !castMode.casting
                    iconName: controller.fullscreen ? "fullscreen_exit" : "fullscreen"
                    onClicked: root.toggleFullscreen()
                }
            }
        }
    }

    PlayerControlsState {
        id: controls

        objectName: "playerControls"
        player: controller.player
        knownDurationMs: controller.knownDurationMs
    }

    PlayerEndOffers {
        id: endOffers

        controller: controller
        controls: controls
        context: root
        entryId: root.entryId
        entry: root.entry
        contentType: root.contentType
        title: root.title
        metadataSourceUrl: root.metadataSourceUrl
        thumbnailUrl: root.thumbnailUrl
        exitAction: root.onExit
        episodePlaylist: root.episodePlaylist
        // A page being left or replaced offers nothing more and opens nothing; a page outside a stack is shown.
        shown: !root.StackView.view || root.StackView.status === StackView.Active
        // While the media plays on a television, its end is the television's business.
        suppressed: castMode.casting
    }

    Component {
        id: castSheet

        CastSheetBody {
            castMode: root.castMode
        }
    }

    Component {
        id: optionSheet

        PlayerOptionSheetContent {
            options: root.sheetOptions
            onChosen: chosenIndex => root.sheetAction(chosenIndex)
        }
    }
}
