import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Pages.Account
import Reelmonde.Widgets

/// The cover section of the account page: the label, the cost line while editing, and the 8 : 3 cover box
/// with the picked or stored picture (or a placeholder icon) under a dark gradient. While editing the box is
/// framed, carries an edit badge and, for a stored cover, a remove button; a tap picks a new picture.
ColumnLayout {
    id: root

    required property AccountProfileController controller

    spacing: 0

    AppLabel {
        text: S.profileCoverLabel
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Theme.inputLabelColor
    }

    AppLabel {
        objectName: "coverCostLine"
        Layout.topMargin: 2
        visible: root.controller.editing
        text: S.ticketsRowCoverValue + " " + S.ticketsSystemTicketsTitle + " (" + S.ticketsRowCoverLimits + ")"
        font.pixelSize: 12
        color: Theme.withAlpha(Theme.onSurface, 0.7)
    }

    Rectangle {
        id: frame

        objectName: "coverBox"
        Layout.topMargin: 6
        Layout.fillWidth: true
        Layout.preferredHeight: width * 3 / 8
        radius: 10
        color: root.controller.editing ? Theme.secondary : "transparent"

        Rectangle {
            id: box

            anchors.fill: parent
            anchors.margins: root.controller.editing ? 5 : 0
            radius: root.controller.editing ? 5 : 10
            color: Theme.surfaceContainerHighest
            clip: true

            // Rounded by the picture itself: the box's clip is square.
            NetworkImage {
                objectName: "coverPicture"
                anchors.fill: parent
                radius: box.radius
                visible: !root.controller.coverPicked && root.controller.coverUrl !== ""
                source: root.controller.coverUrl
            }

            PictureView {
                objectName: "coverPreview"
                anchors.fill: parent
                visible: root.controller.coverPicked
                radius: box.radius
                image: root.controller.coverPreview
            }

            AppIcon {
                anchors.centerIn: parent
                visible: !root.controller.coverPicked && root.controller.coverUrl === ""
                name: "image"
                size: 36
                color: Theme.withAlpha(Theme.onSurface, 0.35)
            }

            Rectangle {
                anchors.fill: parent
                radius: box.radius
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: Theme.withAlpha(Theme.shadowColor, 0.05)
                    }
                    GradientStop {
                        position: 1
                        color: Theme.withAlpha(Theme.shadowColor, 0.45)
                    }
                }
            }

            TapHandler {
                enabled: root.controller.editing
                onTapped: root.controller.pick(AccountProfileController.Cover)
            }

            HoverHandler {
                enabled: root.controller.editing
                cursorShape: Qt.PointingHandCursor
            }

            Rectangle {
                visible: root.controller.editing
                width: 32
                height: 32
                radius: 16
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                color: Theme.secondary
                border.width: 2
                border.color: Theme.surface

                AppIcon {
                    anchors.centerIn: parent
                    name: "edit"
                    size: 18
                    color: Theme.onSecondary
                }
            }

            PictureRemoveButton {
                objectName: "coverRemove"
                visible: root.controller.coverRemovable
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4
                tooltip: S.profileCoverDelete
                onClicked: root.controller.remove(AccountProfileController.Cover)
            }
        }
    }
}
