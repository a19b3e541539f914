import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A sheet's member list fetched page by page: a spinner for the first page, the error panel with
/// Retry, the list (with a spinner row while a further page loads) or the empty view.
Item {
    id: root

    /// The pages, built by the page controller.
    required property PaginatedUserListModel pages
    /// Shown when the list is empty.
    property Component emptyView

    /// A member row was tapped.
    signal memberTapped(int userId)

    AppSpinner {
        objectName: "firstPageSpinner"
        anchors.centerIn: parent
        visible: root.pages.loading
    }

    LoadFailurePanel {
        anchors.fill: parent
        visible: !root.pages.loading && root.pages.errorText !== ""
        message: root.pages.errorText
        onRetry: root.pages.reload()
    }

    PagedListView {
        id: list

        objectName: "memberList"
        anchors.fill: parent
        anchors.margins: 8
        visible: !root.pages.loading && root.pages.errorText === "" && count > 0
        pages: root.pages.pages
        model: root.pages
        spinnerSize: 24

        ScrollBar.vertical: ScrollBar {}

        delegate: ReelmondeSheetUserRow {
            width: ListView.view.width
            onClicked: root.memberTapped(userId)
        }
    }

    Loader {
        anchors.fill: parent
        active: !root.pages.loading && root.pages.errorText === "" && list.count === 0
        sourceComponent: root.emptyView
    }

    Component.onCompleted: pages.furtherPageFailed.connect(text => UiKit.showCustomSnackBar(text, -1, root))
}
