import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The entry sheet's tab card: artistic credits, images, videos and, for series, episodes. The artistic
/// pane is built with the card; the others the first time their tab is chosen. Panes that are not shown
/// keep their state but take no room; the card's height follows the shown pane.
Item {
    id: root

    /// 3, or 4 with the episodes tab.
    required property int tabCount
    /// The artistic credits pane, built at once.
    property Component artisticPane
    /// The images pane.
    property Component imagesPane
    /// The videos pane.
    property Component videosPane
    /// The episodes pane (series only).
    property Component episodesPane
    /// Key of the episodes pane: a new key builds it again when its tab is chosen.
    property string episodesKey
    /// The entry whose episodes the episodes pane shows.
    property int libraryEntryId
    /// The chosen tab.
    readonly property alias currentIndex: bar.currentIndex

    /// The episodes pane finished a load: its error text, or null.
    signal episodesLoadResult(var errorText)

    objectName: "libraryEntryDetailTabs"
    implicitHeight: column.implicitHeight
    clip: true

    // Rounded below, square on top: the top corners lie above the card and are cut off.
    Rectangle {
        y: -radius
        width: parent.width
        height: parent.height + radius
        radius: Theme.panelRadius
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor
    }
    Rectangle {
        width: parent.width
        height: 1
        color: Theme.cardBorderColor
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 1
        anchors.rightMargin: 1
        spacing: 0

        TabBar {
            id: bar

            objectName: "libraryEntryTabBar"
            Layout.fillWidth: true
            Layout.topMargin: 1
            // A new count keeps the chosen tab where it can.
            onCountChanged: currentIndex = Math.min(Math.max(currentIndex, 0), count - 1)

            background: Item {
            }

            LibraryEntryDetailTabButton {
                objectName: "libraryEntryTabArtistic"
                text: S.libraryDetailArtisticTab
                iconName: "clapperboard"
            }
            LibraryEntryDetailTabButton {
                objectName: "libraryEntryTabImages"
                text: S.libraryDetailImages
                iconName: "images"
            }
            LibraryEntryDetailTabButton {
                objectName: "libraryEntryTabVideos"
                text: S.libraryDetailVideos
                iconName: "circle_play"
            }
            Repeater {
                model: root.tabCount > 3 ? 1 : 0

                delegate: LibraryEntryDetailTabButton {
                    objectName: "libraryEntryTabEpisodes"
                    text: S.libraryDetailEpisodes
                    iconName: "list_ol"
                }
            }
        }

        // The selection line under the tab bar.
        Item {
            Layout.fillWidth: true
            implicitHeight: 2

            Rectangle {
                x: bar.currentItem ? bar.currentItem.x : 0
                width: bar.currentItem ? bar.currentItem.width : 0
                height: 2
                color: Theme.secondary

                Behavior on x {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }

        StackLayout {
            id: panes

            objectName: "libraryEntryTabPanes"
            Layout.fillWidth: true
            Layout.preferredHeight: children[currentIndex] ? children[currentIndex].implicitHeight : 0
            currentIndex: bar.currentIndex
            clip: true

            Behavior on Layout.preferredHeight {
                NumberAnimation {
                    duration: 220
                    easing.type: Easing.InOutQuad
                }
            }

            Loader {
                objectName: "libraryEntryArtisticPane"
                sourceComponent: root.artisticPane
            }
            DeferredTabPane {
                objectName: "libraryEntryImagesPane"
                active: panes.currentIndex === 1
                builder: root.imagesPane
            }
            DeferredTabPane {
                objectName: "libraryEntryVideosPane"
                active: panes.currentIndex === 2
                builder: root.videosPane
            }
            DeferredTabPane {
                id: episodes

                objectName: "libraryEntryEpisodesPane"
                active: panes.currentIndex === 3 && root.tabCount > 3
                builder: root.tabCount > 3 ? root.episodesPane : null
                cacheKey: root.episodesKey
                itemProperties: ({
                        "libraryEntryId": root.libraryEntryId,
                        "objectName": root.episodesKey
                    })
            }
        }
    }

    Connections {
        function onLoadResult(errorText) {
            root.episodesLoadResult(errorText);
        }

        target: episodes.item
        ignoreUnknownSignals: true
    }
}
