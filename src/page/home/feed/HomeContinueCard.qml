import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// A resume point: the poster tile with the playback progress, the position and what remains, a button
/// that resumes playback and one that removes the point.
LibraryCompactGridTile {
    id: root

    required property var item
    required property int index
    property bool compact: false

    signal continueRequested(int index)
    signal removeRequested(int index)
    signal openRequested(int index)

    objectName: "homeContinueCard"
    showAporteInfo: false
    titleSuffix: root.item.titleSuffix
    onTapped: {
        if (root.item.entryId >= 1)
            root.openRequested(root.index);
    }
    footer: Component {
        ColumnLayout {
            spacing: 4

            ProgressBar {
                Layout.fillWidth: true
                implicitHeight: 3
                from: 0
                to: 1
                value: root.item.progress.progressRatio
                background: Rectangle {
                    implicitHeight: 3
                    color: Theme.withAlpha(Theme.onSurface, 0.12)
                }
                contentItem: Item {
                    implicitHeight: 3

                    Rectangle {
                        width: parent.width * root.item.progress.progressRatio
                        height: parent.height
                        color: Theme.secondary
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true

                AppLabel {
                    text: root.item.progress.positionLabel
                    font.pixelSize: 11
                    color: Theme.hintColor
                }
                Item {
                    Layout.fillWidth: true
                }
                AppLabel {
                    text: root.item.progress.remainingLabel
                    font.pixelSize: 11
                    color: Theme.hintColor
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                AppButton {
                    objectName: "homeContinueButton"
                    Layout.fillWidth: true
                    implicitHeight: root.compact ? 26 : 30
                    text: root.compact ? "" : S.continueWatchingContinue
                    iconName: "play"
                    onClicked: root.continueRequested(root.index)
                }
                ToolButton {
                    objectName: "homeContinueRemove"
                    implicitWidth: root.compact ? 20 : 26
                    implicitHeight: implicitWidth
                    padding: 0
                    background: Rectangle {
                        radius: width / 2
                        color: parent.hovered ? Theme.hoverColor : Theme.withAlpha(Theme.onSurface, 0.08)
                    }
                    contentItem: AppIcon {
                        name: "close"
                        size: root.compact ? 14 : 18
                    }
                    onClicked: root.removeRequested(root.index)
                    ToolTip.visible: hovered
                    ToolTip.text: S.continueWatchingRemove
                }
            }
        }
    }
}
