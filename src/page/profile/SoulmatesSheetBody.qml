import QtQuick
import QtQuick.Controls
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// The soulmates sheet's content: a spinner while loading, the error panel with Retry, the empty panel
/// (which says whether the member may have soulmates yet) or one row per soulmate with its affinity line.
Item {
    id: root

    /// The sheet showing this content (set by the sheet); its options hold {memberId}.
    property SheetRequest sheet: null

    objectName: "soulmatesSheet"
    implicitHeight: 480

    onSheetChanged: {
        if (!root.sheet)
            return;
        soulmates.memberId = root.sheet.options.memberId;
        soulmates.load();
    }

    SoulmatesSheetBodyState {
        id: soulmates

        objectName: "soulmatesState"
    }

    AppSpinner {
        anchors.centerIn: parent
        visible: soulmates.loading
    }

    LoadFailurePanel {
        anchors.fill: parent
        visible: !soulmates.loading && soulmates.errorText !== ""
        message: soulmates.errorText
        onRetry: soulmates.load()
    }

    Flickable {
        anchors.fill: parent
        visible: !soulmates.loading && soulmates.errorText === "" && soulmates.rows.length === 0
        contentHeight: height + 1
        boundsBehavior: Flickable.DragOverBounds

        EmptyDataWidget {
            objectName: "soulmatesEmpty"
            x: 8
            y: 8
            width: parent.width - 16
            height: parent.height - 16
            iconName: "favorite_border"
            title: S.soulmatesEmptyTitle
            subtitle: soulmates.emptySubtitle
        }
    }

    ListView {
        objectName: "soulmatesList"
        anchors.fill: parent
        anchors.margins: 8
        visible: !soulmates.loading && soulmates.errorText === "" && count > 0
        clip: true
        model: soulmates.loading ? [] : soulmates.rows

        ScrollBar.vertical: ScrollBar {}

        delegate: ReelmondeSheetUserRow {
            required property var modelData

            width: ListView.view.width
            userId: modelData.userId
            title: modelData.title
            avatarUrl: modelData.avatarUrl
            subtitle: modelData.subtitle
            trailingText: ""
            trailingBold: false
            onClicked: {
                if (userId < 1)
                    return;
                root.sheet.finish(null);
                AppNavigation.openPublicProfileById(userId);
            }
        }
    }
}
