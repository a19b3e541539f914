import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The own-rating sheet's content: the instructions, the score and its quality word, the half-point slider,
/// Save and, when the member had a score, Remove.
Item {
    id: root

    /// The open sheet (set by the sheet); its options carry the panel.
    property SheetRequest sheet
    readonly property LibraryEntryMyRatingPanel panel: sheet ? sheet.options.panel : null
    /// The slider's colour: the theme's tertiary.
    readonly property color accent: Theme.tertiary

    objectName: "myRatingSheetContent"
    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column

        x: 12
        y: 4
        width: parent.width - 24
        spacing: 0

        AppLabel {
            objectName: "myRatingInstructions"
            Layout.fillWidth: true
            text: S.libraryEntryMyRatingInstructions
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignJustify
            font.pixelSize: 14
            lineHeight: 1.25
            color: Theme.withAlpha(Theme.onSurface, 0.86)
        }

        AppLabel {
            objectName: "myRatingValue"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: root.panel ? root.panel.valueText : ""
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 44
            font.weight: Font.ExtraBold
            color: Theme.onSurface
        }

        AppLabel {
            objectName: "myRatingQuality"
            Layout.fillWidth: true
            text: root.panel ? root.panel.qualityLabel : ""
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.withAlpha(Theme.onSurface, 0.86)
        }

        Slider {
            id: slider

            objectName: "myRatingSlider"
            Layout.fillWidth: true
            Layout.topMargin: 12
            from: 1
            to: 10
            stepSize: 0.5
            snapMode: Slider.SnapAlways
            enabled: root.panel !== null && !root.panel.busy
            value: root.panel ? root.panel.value : 5
            onMoved: root.panel.setSliderValue(value)

            background: Item {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 200
                implicitHeight: 4
                width: slider.availableWidth
                height: 4

                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    color: Theme.withAlpha(root.accent, 0.32)
                }
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: slider.enabled ? root.accent : Theme.disabledColor
                }
                // One tick per half point.
                Repeater {
                    model: 19

                    delegate: Rectangle {
                        required property int index

                        x: index / 18 * parent.width - 1
                        y: 1
                        width: 2
                        height: 2
                        radius: 1
                        color: Theme.withAlpha(Theme.onSurface, 0.35)
                    }
                }
            }

            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 20
                implicitHeight: 20
                radius: 10
                color: slider.enabled ? root.accent : Theme.disabledColor

                // The touch halo.
                Rectangle {
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    radius: 20
                    color: Theme.withAlpha(root.accent, 0.14)
                    visible: slider.pressed || slider.hovered
                }
            }
        }

        AppButton {
            objectName: "myRatingSave"
            Layout.fillWidth: true
            Layout.topMargin: 16
            variant: "raised"
            text: S.libraryEntryMyRatingSave
            busy: root.panel !== null && root.panel.busy
            enabled: root.panel !== null && !root.panel.busy
            onClicked: root.panel.save()
        }

        AppButton {
            objectName: "myRatingRemove"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            visible: root.panel !== null && root.panel.hasCurrentScore
            variant: "text"
            text: S.libraryEntryMyRatingRemove
            enabled: root.panel !== null && !root.panel.busy
            onClicked: root.panel.confirmRemove()
        }
    }
}
