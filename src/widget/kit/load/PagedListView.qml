import QtQuick
import Reelmonde.Widgets

/// A list shown page by page on its `PagedList`: a scroll near the end asks for the next page, the fill check
/// measures this list, and the row under the rows shows the next page's spinner, or `endText` once every page
/// has loaded.
ListView {
    id: root

    /// The list's pages.
    required property PagedList pages
    /// Only the member's own scrolling (a drag, a flick, the wheel) or an overscroll asks for the next page.
    property bool memberScrollOnly: false
    /// The spinner row stands while another page may follow, not only while one loads.
    property bool spinnerWhileMore: false
    /// Shown under the rows once every page has loaded; none when empty.
    property string endText
    /// The size of the spinner under the rows.
    property real spinnerSize: 28
    /// How far the list can scroll.
    readonly property real maximumExtent: contentHeight + topMargin + bottomMargin - height

    /// Tells the pages where the list stands.
    function reportScroll() {
        root.pages.scrolled(root.contentY - root.originY + root.topMargin, root.maximumExtent);
    }

    clip: true
    footer: Item {
        readonly property bool spinnerShown: root.pages.footer === PagedList.Spinner || (root.spinnerWhileMore && root.pages.hasMore)
        readonly property bool endShown: root.endText !== "" && root.pages.footer === PagedList.NoMore

        width: root.width
        height: spinnerShown ? root.spinnerSize + 36 : endShown ? endLabel.implicitHeight + 32 : 0
        visible: spinnerShown || endShown

        AppSpinner {
            objectName: "pagedListMore"
            anchors.centerIn: parent
            width: root.spinnerSize
            height: root.spinnerSize
            visible: parent.spinnerShown
        }
        AppLabel {
            id: endLabel

            objectName: "pagedListEnd"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.endShown
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.endText
            color: Theme.withAlpha(Theme.onSurface, 0.6)
        }
    }

    onContentYChanged: if (!root.memberScrollOnly || root.moving || root.dragging)
                           root.reportScroll()
    onVerticalOvershootChanged: if (root.memberScrollOnly && root.verticalOvershoot !== 0)
                                    root.reportScroll()

    Binding {
        target: root.pages
        property: "view"
        value: root
    }
}
