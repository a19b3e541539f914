import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Roulette

/// The daily roulette: the balance chip, the daily line, the wheel with its pointer and centre control, and
/// the instruction. A tap on the centre or a fast drag spins the wheel to the segment the site picked; the
/// result then shows in a disc over the wheel until it is tapped. The page brings its own app bar, with a
/// back control only when there is a page to go back to.
Page {
    id: root

    /// Room the page body may take, without its margins.
    readonly property real bodyHeight: Math.max(0, scroller.height - 16)
    readonly property real bodyWidth: Math.max(180, scroller.width - 16)
    /// Side of the wheel's square, 180..440.
    readonly property real wheelSide: Math.min(Math.max(180, Math.min(440, bodyWidth - 8)),
                                               Math.max(220, Math.min(440, bodyHeight - 150)))
    readonly property real stageHeight: Math.max(wheelSide + 28, bodyHeight - 190)
    /// The day's spin is spent: the wheel, its pointer and centre and the instruction read dimmed, so
    /// nothing invites a spin; a result disc over the wheel stays clear.
    readonly property bool spent: !roulette.canSpin && !roulette.spinning
    readonly property real spentOpacity: spent ? 0.4 : 1

    objectName: "roulettePage"
    background: Rectangle {
        color: Theme.surface
    }
    header: AppTitleBar {
        objectName: "rouletteAppBar"
        title: S.menuRoulette
    }

    RoulettePageController {
        id: roulette

        objectName: "rouletteController"
        wheelSize: root.wheelSide
    }

    Flickable {
        id: scroller

        objectName: "rouletteScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 16
        // A drag on the wheel turns the wheel, never the page.
        interactive: !roulette.motion.wheelPointerActive
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height + 1 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Item {
            id: body

            x: 8
            y: 8
            width: scroller.width - 16
            height: Math.max(root.bodyHeight, column.implicitHeight)

            ColumnLayout {
                id: column

                width: parent.width
                spacing: 8

                ReelmondeTicketBalanceChip {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    balance: roulette.balance
                    loading: roulette.loading
                }

                AppLabel {
                    objectName: "rouletteDailyLine"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: roulette.canSpin ? S.rouletteDailyHint : S.rouletteAlreadySpunToday
                    color: roulette.canSpin ? Theme.onSurface : Theme.error
                    font.pixelSize: 15
                    font.weight: roulette.canSpin ? Font.Normal : Font.DemiBold
                }

                Item {
                    objectName: "rouletteStage"
                    Layout.fillWidth: true
                    Layout.preferredHeight: root.stageHeight

                    Item {
                        id: assembly

                        objectName: "rouletteAssembly"
                        // The wheel turns clockwise and its pointer stands at the top in every language.
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        anchors.centerIn: parent
                        width: root.wheelSide
                        height: root.wheelSide

                        RouletteGlowItem {
                            anchors.centerIn: parent
                            width: parent.width + 36
                            height: parent.height + 36
                            innerRadius: parent.width / width
                            color: Theme.withAlpha(Theme.secondary, Theme.dark ? 0.35 : 0.22)
                            // A result disc brings a glow of its own colour.
                            opacity: roulette.resultShown ? 0 : root.spentOpacity

                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 300
                                }
                            }
                        }

                        RouletteWheelItem {
                            id: wheel

                            objectName: "rouletteWheel"
                            anchors.fill: parent
                            wheelAngle: roulette.wheelAngle
                            segments: roulette.segments
                            rimColor: Theme.onSurface
                            retryLabel: S.rouletteRetrySegmentLabel
                            motion: roulette.motion
                            open: roulette.open
                            opacity: root.spentOpacity

                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 300
                                }
                            }
                        }

                        Column {
                            id: pointer

                            readonly property real tabHeight: Math.max(8, Math.min(16, 0.05 * root.wheelSide))

                            objectName: "roulettePointer"
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: -0.6 * tabHeight
                            spacing: 2
                            opacity: root.spentOpacity
                            // Dimmed as one piece: the bar and the arrow it overlaps do not show through.
                            layer.enabled: root.spent

                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 300
                                }
                            }

                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 1.05 * 0.14 * root.wheelSide
                                height: pointer.tabHeight
                                radius: height / 2
                                color: Theme.secondary
                            }
                            RoulettePointerItem {
                                objectName: "roulettePointerArrow"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 0.14 * root.wheelSide
                                height: 0.094 * root.wheelSide
                                color: Theme.secondary
                            }
                        }

                        RouletteCenterControl {
                            anchors.centerIn: parent
                            diameter: 0.34 * root.wheelSide
                            wheelSide: root.wheelSide
                            spinning: roulette.spinning
                            hint: roulette.motion.centerHint
                            takesTaps: roulette.open && !roulette.spinning
                            spent: root.spent
                            onTapped: roulette.spin()
                        }

                        RouletteResultLayer {
                            anchors.fill: parent
                            wheelSide: root.wheelSide
                            resultKey: roulette.resultKey
                            onDismissed: roulette.dismissResult()
                        }
                    }
                }

                AppLabel {
                    objectName: "rouletteInstruction"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: S.rouletteInstruction
                    color: Theme.withAlpha(Theme.onSurface, 0.75)
                    opacity: root.spentOpacity

                    Behavior on opacity {
                        NumberAnimation {
                            duration: 300
                        }
                    }
                }
            }
        }
    }
}
