import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

/// The review thread of one catalogue entry: a spinner while it loads, the error view when the load
/// failed, else the first-critique composer, the viewer's own reviews with the rewatch composer, and one
/// page of the other members' reviews with its language toggle, sort menu, empty views and page bar.
/// The host builds a new one for each entry, reviews version and sign-in state.
ColumnLayout {
    id: root

    /// The entry whose reviews are shown.
    property int libraryEntryId
    /// The viewer's own rating of the entry, or null.
    property var myRating: null
    /// A review to bring into view after loading, or null.
    property var scrollToReviewId: null
    /// The host takes the rate button's tap (a member is signed in).
    property bool rateEnabled: false
    /// The host's name for the top of the section.
    property string topAnchorKey
    /// The empty box that opens the loaded section.
    readonly property Item topAnchor: topBox
    /// The thread's state (tests drive it).
    readonly property alias controller: thread

    /// After every full load: its error text, or null.
    signal loaded(var errorText)
    /// A requested scroll to a review ended.
    signal scrollDone
    /// The rate button of the viewer's group was pressed.
    signal rateTapped
    /// The entry's number of root reviews and whether the viewer has one.
    signal reviewStats(int total, bool viewerHasReview)

    /// The scroll view the section stands in, or null.
    function enclosingFlickable() {
        for (let item = root.parent; item; item = item.parent) {
            if (item instanceof Flickable)
                return item;
        }
        return null;
    }
    /// Opens the sheet of the members who liked the review.
    function openLikes(reviewId) {
        likesSheet.open(reviewId, root.libraryEntryId);
    }
    /// The tile of a review or reply, when it is laid out.
    function reviewTile(reviewId) {
        const name = "reviewTile_" + reviewId;
        const pending = [loadedColumn];
        while (pending.length > 0) {
            const next = pending.shift();
            if (!next.visible)
                continue;
            if (next.objectName === name)
                return next;
            for (let i = 0; i < next.children.length; ++i)
                pending.push(next.children[i]);
        }
        return null;
    }
    /// Scrolls the header of the other members' reviews to just below the top of the scroll view.
    function scrollOthersHeaderIntoView() {
        headerScroll.restart();
    }

    spacing: 0
    Component.onCompleted: thread.start()

    LibraryReviewLikesSheet {
        id: likesSheet
    }

    LibraryReviewsSectionController {
        id: thread

        libraryEntryId: root.libraryEntryId
        myRating: root.myRating
        interfaceLanguage: LanguageProvider.currentLanguage
        onLoaded: errorText => root.loaded(errorText)
        onReviewStats: (total, viewerHasReview) => root.reviewStats(total, viewerHasReview)
        onSnackBarRequested: (message, type) => UiKit.showCustomSnackBar(message, type, root)
        scrollTarget.reviewId: root.scrollToReviewId
        onOthersPageShown: {
            root.scrollOthersHeaderIntoView();
            pageBar.centreCurrentPage();
        }
    }

    Connections {
        function onScrollDone() {
            root.scrollDone();
        }
        function onOthersHeaderScrollRequested() {
            root.scrollOthersHeaderIntoView();
        }
        function onScrollToReviewRequested(reviewId) {
            // The header first, then the tile once the layout with an opened composer has settled.
            tileScroll.target = reviewId;
            root.scrollOthersHeaderIntoView();
            tileScrollDelay.restart();
        }

        target: thread.scrollTarget
    }

    // After the next frame, when the header stands in a scroll view.
    Timer {
        id: headerScroll

        interval: 0
        onTriggered: {
            const flick = root.enclosingFlickable();
            if (!flick || !othersHeader.visible || !root.visible)
                return;
            const top = othersHeader.mapToItem(flick.contentItem, 0, 0).y;
            const target = top - 0.02 * (flick.height - othersHeader.height);
            scrollAnimation.target = flick;
            scrollAnimation.to = Math.max(0, Math.min(target, flick.contentHeight - flick.height));
            scrollAnimation.restart();
        }
    }

    // The review the view is being brought to.
    QtObject {
        id: tileScroll

        property int target: 0
    }

    Timer {
        id: tileScrollDelay

        interval: 360
        onTriggered: {
            const tile = root.reviewTile(tileScroll.target);
            const flick = root.enclosingFlickable();
            if (!tile) {
                thread.scrollTarget.finish(tileScroll.target, false);
                return;
            }
            if (!flick) {
                thread.scrollTarget.finish(tileScroll.target, true);
                return;
            }
            const top = tile.mapToItem(flick.contentItem, 0, 0).y;
            const target = top - 0.22 * (flick.height - tile.height);
            scrollAnimation.stop();
            tileAnimation.target = flick;
            tileAnimation.to = Math.max(0, Math.min(target, flick.contentHeight - flick.height));
            tileAnimation.restart();
        }
    }

    NumberAnimation {
        id: tileAnimation

        property: "contentY"
        duration: 420
        easing.type: Easing.OutCubic
        onFinished: {
            if (root.visible)
                thread.scrollTarget.finish(tileScroll.target, true);
        }
    }

    NumberAnimation {
        id: scrollAnimation

        property: "contentY"
        duration: 320
        easing.type: Easing.OutCubic
    }

    // Loading: nothing but the spinner.
    Item {
        Layout.fillWidth: true
        visible: thread.loading
        implicitHeight: 28 + 48

        AppSpinner {
            objectName: "reviewsLoading"
            anchors.centerIn: parent
            width: 28
            height: 28
            strokeWidth: 2
            color: Theme.primary
            running: parent.visible
        }
    }

    EmptyDataWidget {
        objectName: "reviewsLoadError"
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 8
        visible: !thread.loading && thread.loadError !== null
        iconName: "error_outline"
        title: S.reviewsSectionLoadErrorTitle
        subtitle: thread.loadError !== null ? thread.loadError : ""
    }

    ColumnLayout {
        id: loadedColumn

        // What stands below the header: the other members' reviews, or the first empty view that applies.
        readonly property string othersView: thread.myGroups.length === 0 && thread.groups.length === 0
                                             && thread.totalRoot === 0 ? "emptyAll"
                                           : thread.groups.length > 0 || thread.page > 1 ? "groups"
                                           : thread.pageLoading ? "none"
                                           : thread.totalRootOthersAll === 0 ? "emptyOthers"
                                           : thread.myLanguageOnly && thread.totalRootOthersInUiLang === 0 ? "emptyLanguage"
                                           : "none"

        objectName: "reviewsLoaded"
        Layout.fillWidth: true
        visible: !thread.loading && thread.loadError === null
        spacing: 0

        Item {
            id: topBox

            objectName: root.topAnchorKey
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: 0
        }

        LibraryReviewRootComposer {
            objectName: "reviewsCritiqueComposer"
            Layout.fillWidth: true
            visible: thread.canWriteFirstCritique
            composer: thread.critiqueComposer
            hint: S.reviewsFirstCritiqueHint
            minLines: 4
            maxLines: 8
            counterGap: 10
            publishLabel: S.reviewsPublishCritiqueLabel
            onPublishRequested: thread.submitCritique()
        }

        // The viewer's block.
        ColumnLayout {
            objectName: "reviewsMyBlock"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: thread.myGroups.length > 0 || thread.canRewatch
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                AppLabel {
                    objectName: "reviewsMyTitle"
                    Layout.fillWidth: true
                    visible: thread.myGroups.length > 0
                    text: S.reviewsMyReviewsTitle(thread.myRootEntriesTotalCount)
                    font.pixelSize: 14
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 0.6
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Item {
                    Layout.fillWidth: true
                    visible: thread.myGroups.length === 0
                }

                AppButton {
                    objectName: "reviewsRewatchButton"
                    visible: thread.canRewatch && !thread.rewatchComposer.open
                    variant: "text"
                    iconName: "refresh"
                    iconSize: 18
                    text: S.reviewsRewatchCta
                    onClicked: thread.rewatchComposer.open = true
                }
            }

            LibraryReviewRootComposer {
                objectName: "reviewsRewatchComposer"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: thread.canRewatch && thread.rewatchComposer.open
                composer: thread.rewatchComposer
                hint: S.reviewsRewatchHint
                minLines: 3
                maxLines: 6
                counterGap: 8
                publishLabel: S.reviewsPublishLabel
                cancelShown: true
                onPublishRequested: thread.submitRewatch()
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: thread.myGroups.length > 0
                spacing: 12

                Repeater {
                    model: thread.myGroups

                    delegate: LibraryReviewGroupCard {
                        required property var modelData

                        Layout.fillWidth: true
                        group: modelData
                        thread: root.controller
                        libraryEntryId: root.libraryEntryId
                        rateEnabled: root.rateEnabled
                        onRateTapped: root.rateTapped()
                        onLikesRequested: reviewId => root.openLikes(reviewId)
                    }
                }
            }
        }

        LibraryReviewsOthersHeader {
            id: othersHeader

            objectName: "reviewsOthersHeader"
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: thread.totalRootOthersAll > 0 || thread.groups.length > 0 || thread.pageLoading
            myLanguageOnly: thread.myLanguageOnly
            totalRootOthers: thread.totalRootOthers
            totalRootOthersAll: thread.totalRootOthersAll
            totalRootOthersInUiLang: thread.totalRootOthersInUiLang
            languageFlag: thread.contentLanguageFlag
            sort: thread.sort
            sortLabel: key => thread.sortLabel(key)
            onToggleRequested: thread.chooseLanguageFilter(!thread.myLanguageOnly)
            onSortChosen: key => thread.chooseSort(key)
        }

        EmptyDataWidget {
            objectName: "reviewsEmptyAll"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: loadedColumn.othersView === "emptyAll"
            iconName: "rate_review"
            title: S.reviewsEmptyAllTitle
            subtitle: S.reviewsEmptyAllSubtitle
        }

        ColumnLayout {
            objectName: "reviewsOthersGroups"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: loadedColumn.othersView === "groups"
            spacing: 12

            Repeater {
                model: thread.groups

                delegate: LibraryReviewGroupCard {
                    required property var modelData

                    Layout.fillWidth: true
                    group: modelData
                    thread: root.controller
                    libraryEntryId: root.libraryEntryId
                    onLikesRequested: reviewId => root.openLikes(reviewId)
                }
            }

            AppLabel {
                objectName: "reviewsNoMore"
                Layout.fillWidth: true
                visible: thread.page >= thread.totalPages
                horizontalAlignment: Text.AlignHCenter
                text: S.reviewsNoMoreCriticas
                color: Theme.onSurfaceVariant
            }
        }

        EmptyDataWidget {
            objectName: "reviewsEmptyOthers"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: loadedColumn.othersView === "emptyOthers"
            iconName: "forum"
            title: S.reviewsEmptyOthersTitle
            subtitle: S.reviewsEmptyOthersSubtitle
        }

        ColumnLayout {
            objectName: "reviewsEmptyLanguage"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: loadedColumn.othersView === "emptyLanguage"
            spacing: 16

            EmptyDataWidget {
                Layout.fillWidth: true
                iconName: "forum"
                title: S.reviewsEmptyLanguageTitle
                subtitle: S.reviewsEmptyLanguageSubtitle(thread.totalRootOthersAll)
            }

            AppButton {
                objectName: "reviewsAllLanguagesButton"
                Layout.alignment: Qt.AlignHCenter
                variant: "outlined"
                iconName: "globe"
                iconSize: 18
                text: S.reviewsFilterAllLanguages
                onClicked: thread.chooseLanguageFilter(false)
            }
        }

        LibraryReviewsPageBar {
            id: pageBar

            objectName: "reviewsPageBar"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: thread.totalPages > 1
            page: thread.page
            totalPages: thread.totalPages
            loading: thread.pageLoading
            onPageRequested: page => thread.goToPage(page)
        }
    }
}
