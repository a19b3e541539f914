import QtQuick
import Reelmonde.Widgets

/// A review's HTML content, drawn through the client's own sanitising renderer: spoiler mark-up becomes
/// collapsed spoiler blocks, only emphasis, line breaks, lists, quotes and inert links are kept, and nothing
/// the member wrote can make the client load a resource.
Item {
    id: root

    /// The review's HTML content ("content_html").
    property string html
    /// The body's tree and look: {blocks, paragraphSpacing, fontSize, textColor, linkColor, justified}.
    readonly property var styles: ReviewHtmlRenderer.layoutOf(root.html, Theme.onSurface, Theme.secondary, 14)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ReviewHtmlBlockColumn {
        id: column

        width: root.width
        blocks: root.styles.blocks
        styles: root.styles
    }
}
