import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Library

/// The applied filters as chips that wrap onto further lines, preceded on wide windows by the results
/// total. A chip's body opens the filter sheet; its cross removes that filter.
Flow {
    id: root

    /// The page's controller.
    required property LibraryPageController controller
    /// The results total stands here (wide windows with results).
    property bool showTotal: false
    /// The row has something to show.
    readonly property bool hasContent: showTotal || controller.chips.length > 0

    /// A chip's body was pressed.
    signal filtersRequested

    spacing: 8

    AppLabel {
        objectName: "libraryResultsTotalInChips"
        visible: root.showTotal
        height: 32
        verticalAlignment: Text.AlignVCenter
        text: S.libraryResultsTotal(root.controller.totalResults)
        maximumLineCount: 1
        elide: Text.ElideRight
        color: Theme.onSurfaceVariant
        font.weight: Font.DemiBold
    }

    Repeater {
        model: root.controller.chips

        delegate: Rectangle {
            id: chip

            required property var modelData

            objectName: "libraryChip"
            readonly property string label: modelData.label
            width: Math.min(chipRow.implicitWidth + 20, root.width)
            height: 32
            radius: 16
            color: chipArea.containsMouse ? Theme.hoverColor : Theme.secondaryContainer
            border.width: 1
            border.color: Theme.cardBorderColor

            MouseArea {
                id: chipArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.filtersRequested()
            }
            RowLayout {
                id: chipRow

                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 6

                AppIcon {
                    visible: chip.modelData.listIcon
                    name: "playlist_add_check"
                    size: 16
                    color: Theme.onSecondaryContainer
                }
                AppLabel {
                    Layout.fillWidth: true
                    Layout.maximumWidth: root.width - 64
                    text: chip.label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: Theme.onSecondaryContainer
                }
                AppButton {
                    objectName: "libraryChipDelete"
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    leftPadding: 2
                    rightPadding: 2
                    topPadding: 2
                    bottomPadding: 2
                    variant: "text"
                    iconName: "close"
                    iconSize: 16
                    foregroundOverride: Theme.onSecondaryContainer
                    onClicked: root.controller.removeChip(chip.modelData.key, chip.modelData.slug)
                }
            }
        }
    }
}
