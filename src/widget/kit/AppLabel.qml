import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// Text of the interface: always plain text (never styled mark-up from the site), in the theme's
/// on-surface colour. In a mirrored window a paragraph holding right-to-left letters reads right to left
/// even when it begins with a Latin word (a title or name placed first).
Label {
    id: root

    /// The paragraph takes the window's direction (catalogue texts); false keeps the text's own, from its
    /// first letter (what members wrote: messages, descriptions).
    property bool followsWindowDirection: true

    textFormat: Text.PlainText
    // Aligned to the window's start edge, not to the text's own first letter: in a mirrored (Arabic)
    // window a paragraph that begins with a Latin name or title still starts at the right.
    horizontalAlignment: Text.AlignLeft
    color: Theme.onSurface
    font.pixelSize: 14

    ParagraphDirection {
        target: root
        rightToLeft: root.followsWindowDirection && root.LayoutMirroring.enabled
    }
}
