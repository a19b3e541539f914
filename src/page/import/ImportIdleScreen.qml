import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Import

/// The import page's idle screen: the heading, the source selector, the source's instructions and
/// accepted files, the error banner and the drop area with its "Select file" button, in a column at most
/// 800 wide at the top centre.
Flickable {
    id: root

    required property ImportDataController controller

    /// "Select file" was pressed.
    signal pickRequested

    objectName: "importIdleScreen"
    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column

        x: (root.width - width) / 2
        y: 24
        width: Math.min(800, root.width - 32)
        spacing: 16

        AppLabel {
            objectName: "importHeading"
            Layout.fillWidth: true
            text: S.importHeading(root.controller.sourceLabel)
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.Bold
        }

        // One segment per source offered in the interface language.
        Rectangle {
            objectName: "importSourceSelector"
            Layout.fillWidth: true
            implicitHeight: 44
            radius: 22
            color: "transparent"
            border.width: 1
            border.color: Theme.outline
            clip: true

            Row {
                anchors.fill: parent
                anchors.margins: 1

                Repeater {
                    model: root.controller.offeredSources

                    AbstractButton {
                        id: segment

                        required property var modelData
                        required property int index
                        readonly property bool chosen: root.controller.source === segment.modelData.source

                        objectName: "importSource_" + segment.modelData.label
                        width: parent.width / Math.max(1, root.controller.offeredSources.length)
                        height: parent.height
                        hoverEnabled: true
                        onClicked: root.controller.source = segment.modelData.source
                        Accessible.name: segment.modelData.label

                        background: Rectangle {
                            color: segment.chosen ? Theme.secondaryContainer
                                                  : segment.hovered ? Theme.hoverColor : "transparent"
                            radius: 21

                            Rectangle {
                                // Between two segments that are both unmarked.
                                visible: segment.index > 0 && !segment.chosen
                                         && root.controller.offeredSources[segment.index - 1].source
                                            !== root.controller.source
                                anchors.left: parent.left
                                anchors.top: parent.top
                                anchors.bottom: parent.bottom
                                anchors.topMargin: 8
                                anchors.bottomMargin: 8
                                width: 1
                                color: Theme.outlineVariant
                            }
                        }
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: 6

                                AppIcon {
                                    visible: segment.chosen
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "check"
                                    size: 18
                                    color: Theme.onSecondaryContainer
                                }
                                AppLabel {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: segment.modelData.label
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    color: segment.chosen ? Theme.onSecondaryContainer : Theme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }

        AppLabel {
            objectName: "importInstructions"
            Layout.fillWidth: true
            text: root.controller.instructions
            wrapMode: Text.Wrap
            lineHeight: 1.2
            color: Theme.withAlpha(Theme.onSurface, 0.85)
        }

        ColumnLayout {
            objectName: "importAcceptedFiles"
            Layout.fillWidth: true
            spacing: 6

            Repeater {
                model: root.controller.acceptedFiles

                RowLayout {
                    id: fileLine

                    required property var modelData

                    Layout.fillWidth: true
                    spacing: 8

                    AppIcon {
                        name: "description"
                        size: 18
                        color: Theme.secondary
                    }
                    AppLabel {
                        objectName: "importAcceptedFile"
                        Layout.fillWidth: true
                        text: fileLine.modelData.name + " (" + fileLine.modelData.destination + ")"
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        ImportErrorBanner {
            Layout.fillWidth: true
            message: root.controller.error
        }

        Rectangle {
            id: dropBox

            readonly property bool dragging: root.controller.dragging

            objectName: "importDropArea"
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: dropColumn.implicitHeight + 56
            radius: 8
            border.width: dragging ? 2 : 1
            border.color: dragging ? Theme.secondary : Theme.withAlpha(Theme.outline, 0.55)
            color: dragging ? Theme.withAlpha(Theme.secondary, 0.08) : Theme.withAlpha(Theme.tertiary, 0.12)

            Behavior on color {
                ColorAnimation {
                    duration: 150
                }
            }
            Behavior on border.color {
                ColorAnimation {
                    duration: 150
                }
            }

            ColumnLayout {
                id: dropColumn

                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 8

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: dropBox.dragging ? "file_download" : "upload_file"
                    size: 40
                    color: dropBox.dragging ? Theme.secondary : Theme.onSurface
                }
                AppLabel {
                    objectName: "importDropText"
                    Layout.fillWidth: true
                    text: dropBox.dragging ? S.letterboxdDropRelease : S.letterboxdDropHint
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: dropBox.dragging ? Theme.secondary : Theme.onSurface
                }
                AppLabel {
                    Layout.fillWidth: true
                    text: S.letterboxdOr
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.withAlpha(Theme.onSurface, 0.6)
                }
                AppButton {
                    objectName: "importSelectFile"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    iconName: "folder"
                    text: S.letterboxdSelectFile
                    busy: root.controller.reading
                    onClicked: root.pickRequested()
                }
            }
        }
    }
}
