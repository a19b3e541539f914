import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The frame of the community's latest reviews or ratings: the scope and sort menus over the activity cards,
/// fifteen more as the list nears its end; a thin bar while a sort or scope reloads (the former cards then
/// take no input). The first page is asked once the page has been drawn. Embedded in the home page it has
/// no app bar.
Page {
    id: root

    /// Shown as a section of the home page.
    property bool embedded: false
    /// `UserProfilePagedTabState.CommunityReviews` or `CommunityRatings`.
    required property int feed
    /// The app bar's title.
    property string pageTitle
    /// The feed's state (for tests).
    readonly property alias feedState: paged
    readonly property bool reviews: root.feed === UserProfilePagedTabState.CommunityReviews

    background: Rectangle {
        color: Theme.surface
    }

    header: AppTitleBar {
        visible: !root.embedded
        height: root.embedded ? 0 : implicitHeight
        title: root.pageTitle
    }

    UserProfilePagedTabState {
        id: paged

        objectName: "communityFeedState"
        feed: root.feed
        onSnackBarRequested: (message, type) => UiKit.showCustomSnackBar(message, type, root)
    }

    // The first request waits for the first frame.
    Connections {
        function onFrameSwapped() {
            paged.start();
        }

        target: root.Window.window
        enabled: root.visible && !paged.loadedOnce && !paged.loading
    }

    AppSpinner {
        objectName: "communityFeedSpinner"
        anchors.centerIn: parent
        visible: paged.body === UserProfilePagedTabState.Spinner
    }

    ColumnLayout {
        anchors.fill: parent
        visible: paged.body !== UserProfilePagedTabState.Spinner
        spacing: 0

        ReelmondeTopLinearProgress {
            objectName: "communityFeedProgress"
            Layout.fillWidth: true
            visible: paged.busy
        }

        ProfileTabPadding {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 8

                RowLayout {
                    objectName: "communityFilterRow"
                    Layout.fillWidth: true
                    spacing: 8

                    Item {
                        id: scopeButton

                        objectName: "communityScopeButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: scopeTrigger.implicitHeight

                        ReelmondeCompactMenuTrigger {
                            id: scopeTrigger

                            anchors.fill: parent

                            RowLayout {
                                width: parent.width
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6

                                AppIcon {
                                    name: "people"
                                    size: 20
                                }

                                AppLabel {
                                    objectName: "communityScopeLabel"
                                    Layout.fillWidth: true
                                    text: paged.userScopeLabel
                                    font.pixelSize: 16
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }

                            TapHandler {
                                onTapped: scopeMenu.popup(scopeTrigger, 0, scopeTrigger.height + 4)
                            }

                            ToolTip.visible: scopeTrigger.hovered && !scopeMenu.visible
                            ToolTip.text: S.userScopeFilterLabel
                        }

                        AppMenu {
                            id: scopeMenu

                            width: Math.max(scopeTrigger.width, 220)

                            Repeater {
                                model: paged.userScopeKeys

                                AppMenuItem {
                                    required property string modelData

                                    objectName: "scopeOption_" + modelData
                                    height: 48
                                    text: paged.userScopeLabelOf(modelData)
                                    current: modelData === paged.userScope
                                    tintCurrent: false
                                    onTriggered: paged.chooseUserScope(modelData)
                                }
                            }
                        }
                    }

                    ReelmondeSortMenuButton {
                        objectName: "communitySortButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        tooltip: S.sortByLabel
                        currentValue: paged.sort
                        currentLabel: paged.sortLabel
                        values: paged.sortKeys
                        labelFor: key => paged.sortLabelOf(key)
                        onSelected: key => paged.chooseSort(key)
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // The former cards take no input while a sort or scope reloads.
                    enabled: !paged.busy

                    AppLabel {
                        objectName: "communityFeedMessage"
                        anchors.fill: parent
                        anchors.margins: 8
                        visible: paged.body === UserProfilePagedTabState.Empty
                                 || paged.body === UserProfilePagedTabState.Failure
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.WordWrap
                        color: Theme.onSurfaceVariant
                        text: paged.body === UserProfilePagedTabState.Failure ? paged.errorMessage : paged.emptyText
                    }

                    ListView {
                        id: list

                        function reportScroll() {
                            const extent = Math.max(0, list.contentHeight + list.bottomMargin - list.height);
                            paged.listScrolled(list.contentY - list.originY, extent);
                        }

                        objectName: "communityFeedList"
                        anchors.fill: parent
                        visible: paged.body === UserProfilePagedTabState.Rows
                        model: paged.rows
                        clip: true
                        bottomMargin: 8
                        flickableDirection: Flickable.VerticalFlick
                        boundsBehavior: Flickable.DragOverBounds
                        delegate: Item {
                            id: row

                            required property int index
                            required property var entry
                            required property var rating
                            required property var review
                            required property string dateText
                            required property var author
                            required property bool isOwn

                            width: ListView.view ? ListView.view.width : 0
                            implicitHeight: card.implicitHeight

                            UserProfileActivityCard {
                                id: card

                                objectName: "communityFeedCard"
                                width: row.width
                                entry: row.entry
                                rating: row.rating
                                review: root.reviews ? row.review : null
                                dateText: root.reviews ? "" : row.dateText
                                author: row.author
                                isOwnActivity: row.isOwn
                                bottomMargin: 12
                                onOpenEntryRequested: scrollToReviewId => paged.openEntry(row.index,
                                                                                         root.reviews ? scrollToReviewId
                                                                                                      : null)
                                onReviewDeleted: paged.removeRow(row.index)
                                onAuthorTapped: paged.openAuthor(row.index)
                            }
                        }
                        footer: Item {
                            width: list.width
                            height: paged.loadingMore ? moreSpinner.height + 16 : 0

                            AppSpinner {
                                id: moreSpinner

                                objectName: "communityMoreSpinner"
                                anchors.centerIn: parent
                                visible: paged.loadingMore
                                width: 22
                                height: 22
                                strokeWidth: 2
                            }
                        }
                        onContentYChanged: if (list.moving || list.dragging)
                                               list.reportScroll()
                        onVerticalOvershootChanged: if (list.verticalOvershoot !== 0)
                                                        list.reportScroll()
                    }

                    ReelmondeRefreshIndicator {
                        flickable: list
                        visible: list.visible
                        refreshing: paged.loading
                        onRefresh: paged.refresh()
                    }
                }
            }
        }
    }
}
