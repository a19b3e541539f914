import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The blocks of a review body or of an opened spoiler, one under the other: paragraphs of sanitised rich
/// text (indented in quotes and lists) and nested spoiler blocks. A paragraph is what a member wrote: it is laid
/// out in its own direction, with its marker and indent on its own starting side, in any window.
Column {
    id: root

    /// Blocks of the renderer's tree.
    property var blocks: []
    /// The body's look (`LibraryReviewHtmlBody.styles`).
    property var styles: ({})

    /// A link of a paragraph was clicked (`link` is its target: a web or mail address, or "#"). Review
    /// bodies leave it unanswered; a profile's description opens it.
    signal linkActivated(string link)

    spacing: root.styles.paragraphSpacing ?? 8

    Repeater {
        model: root.blocks

        Item {
            id: block

            required property var modelData
            readonly property real indent: modelData.quoteDepth * 14 + modelData.listDepth * 18

            width: root.width
            height: content.height
            LayoutMirroring.enabled: modelData.rightToLeft ?? root.LayoutMirroring.enabled
            LayoutMirroring.childrenInherit: true

            Repeater {
                model: block.modelData.quoteDepth

                Rectangle {
                    required property int index

                    anchors.left: parent.left
                    anchors.leftMargin: index * 14
                    width: 3
                    height: block.height
                    radius: 1.5
                    color: Theme.outlineVariant
                }
            }

            Text {
                objectName: "reviewListMarker"
                visible: block.modelData.marker !== ""
                anchors.right: content.left
                anchors.rightMargin: 5
                anchors.top: content.top
                text: block.modelData.marker
                textFormat: Text.PlainText
                color: root.styles.textColor ?? Theme.onSurface
                font.pixelSize: root.styles.fontSize ?? 14
            }

            Loader {
                id: content

                anchors.left: parent.left
                anchors.leftMargin: block.indent
                width: block.width - block.indent
                sourceComponent: block.modelData.kind === "spoiler" ? spoilerComponent : paragraphComponent
            }

            Component {
                id: paragraphComponent

                Text {
                    id: paragraph

                    objectName: "reviewParagraph"
                    // Rich text ignores the item's link colour: the style sheet carries it.
                    text: "<style>a { color: " + (root.styles.linkColor ?? Theme.secondary) + "; }</style>"
                          + block.modelData.html
                    // Mark-up built by the renderer from its allow-list only; links act only through linkActivated.
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    horizontalAlignment: root.styles.justified ? Text.AlignJustify : Text.AlignLeft
                    color: root.styles.textColor ?? Theme.onSurface
                    font.pixelSize: root.styles.fontSize ?? 14
                    onLinkActivated: link => root.linkActivated(link)
                    ToolTip.visible: paragraph.hoveredLink !== "" && paragraph.hoveredLink !== "#"
                    ToolTip.text: paragraph.hoveredLink
                    ToolTip.delay: 600

                    HoverHandler {
                        cursorShape: paragraph.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                }
            }

            Component {
                id: spoilerComponent

                LibraryReviewSpoilerWidget {
                    blocks: block.modelData.children
                    styles: root.styles
                }
            }
        }
    }
}
