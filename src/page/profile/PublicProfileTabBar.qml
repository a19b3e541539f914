import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// The seven tabs of a profile, each an icon above its bold label, on a primary-to-secondary bar; the
/// selected one sits in a light pill. From 820 px the tabs share the full width, narrower the bar scrolls.
Rectangle {
    id: root

    /// The selected tab.
    property int currentIndex: 0
    /// Tabs share the whole width.
    property bool fullWidth: true
    /// Content scrolls under the bar (it is raised then).
    property bool raised: false
    readonly property var tabs: [{ "text": S.profileTabAbout, "icon": "info" }, { "text": S.profileTabWatches, "icon": "visibility" },
        { "text": S.profileTabRatings, "icon": "star" }, { "text": S.profileTabReviews, "icon": "rate_review" },
        { "text": S.profileTabLists, "icon": "view_list" }, { "text": S.profileTabStats, "icon": "insights" },
        { "text": S.profileTabHistory, "icon": "history" }]

    /// A tab was chosen.
    signal tabChosen(int index)

    objectName: "profileTabBar"
    implicitHeight: 66
    color: Theme.surface

    Rectangle {
        anchors.fill: parent
        anchors.margins: 6
        radius: 12
        opacity: 0.85
        gradient: Gradient {
            orientation: Gradient.Horizontal

            GradientStop {
                position: 0
                color: Theme.primary
            }
            GradientStop {
                position: 1
                color: Theme.secondary
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.bottom
        height: 4
        opacity: root.raised ? 1 : 0
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.withAlpha(Theme.shadowColor, 0.25)
            }
            GradientStop {
                position: 1
                color: "transparent"
            }
        }

        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }
    }

    ListView {
        id: strip

        anchors.fill: parent
        anchors.margins: 10
        orientation: ListView.Horizontal
        interactive: !root.fullWidth && contentWidth > width
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: root.tabs
        currentIndex: root.currentIndex
        highlightFollowsCurrentItem: false
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: Item {
            id: tab

            required property int index
            required property var modelData
            readonly property bool selected: tab.index === root.currentIndex

            objectName: "profileTab" + tab.index
            width: root.fullWidth ? strip.width / root.tabs.length : Math.max(84, label.implicitWidth + 28)
            height: strip.height

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: 8
                visible: tab.selected
                color: Theme.withAlpha(Theme.profileHeroText, 0.22)
                border.width: 2
                border.color: Theme.withAlpha(Theme.profileHeroText, 0.85)
            }

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: 8
                color: Theme.profileHeroText
                opacity: hover.hovered && !tab.selected ? 0.1 : 0
            }

            Column {
                anchors.centerIn: parent
                spacing: 2

                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: tab.modelData.icon
                    size: 20
                    color: Theme.profileHeroText
                }
                AppLabel {
                    id: label

                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tab.modelData.text
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    color: Theme.profileHeroText
                }
            }

            HoverHandler {
                id: hover

                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: root.tabChosen(tab.index)
            }
        }
    }
}
