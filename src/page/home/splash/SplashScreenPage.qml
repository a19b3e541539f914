import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Home

// The first page: plays the intro while the start-up check runs, then opens the curtain and goes on,
// or shows one stop dialog and ends the process when it closes.
Page {
    id: root

    /// The logo's picture; replaceable so that its fallback can be seen.
    property url logoSource: "qrc:/reelmonde/assets/logo.png"
    property real entrance: 0
    property real floatValue
    property real particles: 0
    property real progressLinear: 0
    property real progressEased: 0
    property real fadeOut: 0
    property real curtainLinear: 0
    property real curtainCurve: 0
    readonly property real progressBarFill: boot.finishing ? 1 : Math.min(0.88, Math.max(0, progressEased * 0.88))
    readonly property bool welcomeShown: boot.welcomeName.length > 0 && curtainCurve > 0.08

    function welcomeOpacity() {
        if (curtainLinear <= 0.15)
            return 0
        if (curtainLinear >= 0.85)
            return 1
        const t = (curtainLinear - 0.15) / 0.7
        return 1 - Math.pow(1 - t, 3)
    }

    background: Rectangle {
        color: Theme.shadowColor
    }
    Keys.onBackPressed: event => event.accepted = true

    SplashScreenController {
        id: boot

        onIntroStartedChanged: {
            entranceAnimation.start()
            particleAnimation.start()
            progressAnimation.start()
        }
        onFinishRequested: finishAnimation.start()
        onNavigateRequested: location => AppRouter.go(location)
        onStopRequested: (reason, appVersion, siteVersion) => {
            const message = reason === SplashScreenController.Version
                ? S.dialogErrorAppVersion + "\n\n" + S.currentAppVersionText + ": " + appVersion + "\n"
                  + S.currentServerVersionText + ": " + siteVersion
                : reason === SplashScreenController.Maintenance ? S.dialogErrorServerMaintenance
                                                               : S.dialogErrorServerConnection
            const component = Qt.createComponent("SplashStopDialog.qml")
            const dialog = component.status === Component.Ready ? component.createObject(root, { message: message })
                                                                : null
            if (!dialog) {
                // Without its dialog the stop still ends the process, as closing the dialog would.
                console.warn("The stop dialog could not be made:", component.errorString())
                boot.stopDialogClosed()
                return
            }
            dialog.closed.connect(boot.stopDialogClosed)
            dialog.open()
        }
    }

    SequentialAnimation on floatValue {
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 2400 }
        NumberAnimation { from: 1; to: 0; duration: 2400 }
    }
    NumberAnimation {
        id: entranceAnimation

        target: root
        property: "entrance"
        from: 0
        to: 1
        duration: 550
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: particleAnimation

        target: root
        property: "particles"
        from: 0
        to: 1
        duration: 450
    }
    ParallelAnimation {
        id: progressAnimation

        NumberAnimation { target: root; property: "progressLinear"; from: 0; to: 1; duration: 2600 }
        NumberAnimation {
            target: root
            property: "progressEased"
            from: 0
            to: 1
            duration: 2600
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }
    ParallelAnimation {
        id: finishAnimation

        onFinished: boot.curtainOpened()

        NumberAnimation { target: root; property: "fadeOut"; from: 0; to: 1; duration: 280 }
        NumberAnimation { target: root; property: "curtainLinear"; from: 0; to: 1; duration: 650 }
        NumberAnimation {
            target: root
            property: "curtainCurve"
            from: 0
            to: 1
            duration: 650
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.77, 0, 0.175, 1, 1, 1]
        }
    }

    // The ground: a gradient along the diagonal from the top left to the bottom right corner, drawn as a
    // vertical gradient as long as the diagonal, turned onto it and wide enough to cover the page, rather
    // than as a window-sized picture. It shows only once the curtain opens.
    Item {
        anchors.fill: parent
        visible: root.curtainCurve > 0
        clip: true

        Rectangle {
            readonly property real diagonal: Math.sqrt(root.width * root.width + root.height * root.height)

            anchors.centerIn: parent
            width: diagonal > 0 ? 2 * root.width * root.height / diagonal : 0
            height: diagonal
            rotation: -Math.atan2(root.width, root.height) * 180 / Math.PI
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.splashBackgroundTop }
                GradientStop { position: 1; color: Theme.splashBackgroundBottom }
            }
        }
    }

    Column {
        anchors.centerIn: parent
        anchors.margins: 32
        spacing: 16
        visible: root.welcomeShown
        opacity: root.welcomeOpacity()

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 36
            color: Theme.splashParticleColor
            clip: true

            Text {
                anchors.centerIn: parent
                text: boot.welcomeName.charAt(0).toUpperCase()
                color: Theme.onDarkColor
                font.pixelSize: 30
                font.weight: Font.Bold
            }
            Image {
                anchors.fill: parent
                source: boot.avatarUrl.startsWith("http") ? boot.avatarUrl : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Text {
            width: Math.min(root.width - 64, implicitWidth)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: S.splashWelcomeUser(boot.welcomeName)
            color: Theme.onDarkColor
            font.pixelSize: 22
            font.weight: Font.ExtraBold
            lineHeight: 1.2
        }
    }

    ReelmondeSplashCurtain {
        anchors.fill: parent
        progress: root.curtainCurve
        curtainColor: Theme.splashCurtainColor

        Column {
            anchors.centerIn: parent
            spacing: 36

            Item {
                width: 250
                height: 200

                ReelmondeLogo {
                    objectName: "splashLogo"
                    anchors.centerIn: parent
                    logoWidth: 220
                    logoHeight: 200
                    source: root.logoSource
                    opacity: root.entrance
                    scale: 0.9 + 0.1 * root.entrance
                    transform: Translate { y: 10 * root.floatValue }
                    fallback: AppIcon {
                        objectName: "splashLogoFallback"
                        name: "clapperboard"
                        size: 100
                        color: Theme.onDarkColor
                        opacity: 0.9
                    }
                }
            }
            Item {
                width: 260
                height: 100
                opacity: 1 - root.fadeOut

                Column {
                    spacing: 20
                    visible: boot.introStarted

                    Item {
                        width: 260
                        height: 6

                        Rectangle {
                            anchors.fill: parent
                            radius: 20
                            color: Theme.withAlpha(Theme.onDarkColor, 0.12)
                        }
                        SplashBarFormationPainter {
                            anchors.fill: parent
                            progress: root.particles
                        }
                        Rectangle {
                            width: 260 * root.progressBarFill
                            height: 14
                            y: -4
                            radius: 20
                            color: Theme.withAlpha(Theme.splashAccentColor, 0.25)
                        }
                        Rectangle {
                            objectName: "splashProgressFill"
                            width: 260 * root.progressBarFill
                            height: parent.height
                            radius: 20
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: Theme.splashAccentColor }
                                GradientStop { position: 1; color: Theme.splashAccentLightColor }
                            }
                        }
                    }
                    Text {
                        width: 260
                        horizontalAlignment: Text.AlignHCenter
                        text: S.appName.toUpperCase()
                        color: Theme.splashAccentColor
                        font.pixelSize: 14
                        font.weight: Font.Black
                        font.letterSpacing: 4
                        style: Text.Raised
                        styleColor: Theme.shadowColor
                        opacity: root.progressLinear
                    }
                }
            }
        }
    }
}
