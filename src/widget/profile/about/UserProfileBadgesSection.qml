import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The member's badges: asked once per member, each category as a card between thin rules; a small
/// spinner while they load and a fixed text when they cannot be loaded.
Item {
    id: root

    property int userId
    /// A rule above the heading (the stacked layout).
    property bool showTopDivider: false
    /// The loaded badges.
    readonly property alias badgesState: badgesState

    implicitHeight: column.implicitHeight

    UserProfileBadgesState {
        id: badgesState

        userId: root.userId
    }

    ColumnLayout {
        id: column

        width: root.width
        spacing: 0

        Item {
            visible: root.showTopDivider
            Layout.fillWidth: true
            Layout.preferredHeight: 20

            Rectangle {
                objectName: "badgesTopDivider"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: Theme.withAlpha(Theme.onSurface, 0.08)
            }
        }

        UserProfileAboutSectionHeader {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            title: S.profileBadgesSectionTitle
        }

        AppSpinner {
            objectName: "badgesSpinner"
            visible: badgesState.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            strokeWidth: 2
        }

        AppLabel {
            objectName: "badgesFailure"
            visible: !badgesState.loading && badgesState.failed
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: { S.localeName; return badgesState.failureText; }
            font.pixelSize: 13
            color: Theme.hintColor
            wrapMode: Text.Wrap
        }

        Repeater {
            model: badgesState.loading || badgesState.failed ? [] : badgesState.badges

            ColumnLayout {
                id: category

                required property var modelData
                required property int index

                Layout.fillWidth: true
                spacing: 0

                Rectangle {
                    visible: category.index > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    Layout.bottomMargin: 14
                    Layout.preferredHeight: 1
                    color: Theme.withAlpha(Theme.onSurface, 0.06)
                }

                UserProfileBadgeCategoryCard {
                    objectName: "badgeCategoryCard"
                    Layout.fillWidth: true
                    badge: category.modelData
                }
            }
        }
    }
}
