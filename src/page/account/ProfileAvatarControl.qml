import QtQuick
import Reelmonde.I18n
import Reelmonde.Pages.Account
import Reelmonde.Widgets

/// The 120-px round avatar of the account page: the picked picture, else the stored one or the initial.
/// While editing it is ringed, carries an edit badge and, for a stored avatar, a remove button; a tap
/// picks a new picture.
Item {
    id: root

    required property AccountProfileController controller

    implicitWidth: 120
    implicitHeight: 120

    UserAvatar {
        objectName: "avatarPicture"
        anchors.fill: parent
        size: 120
        visible: !root.controller.avatarPicked
        source: root.controller.avatarUrl
        name: root.controller.username
        fallbackBackgroundColor: root.controller.editing ? Theme.tertiary : Theme.secondaryContainer
        fallbackForegroundColor: root.controller.editing ? Theme.onDarkColor : Theme.onSecondaryContainer
    }

    PictureView {
        objectName: "avatarPreview"
        anchors.fill: parent
        visible: root.controller.avatarPicked
        circular: true
        image: root.controller.avatarPreview
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: root.controller.editing
        radius: width / 2
        color: "transparent"
        border.width: 3
        border.color: Theme.secondary
    }

    TapHandler {
        objectName: "avatarTap"
        enabled: root.controller.editing
        onTapped: root.controller.pick(AccountProfileController.Avatar)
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
        x: parent.width - width + 2
        y: parent.height - height + 2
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
        objectName: "avatarRemove"
        visible: root.controller.avatarRemovable
        x: parent.width - width + 4
        y: -4
        tooltip: S.buttonDeleteAvatar
        onClicked: root.controller.remove(AccountProfileController.Avatar)
    }
}
