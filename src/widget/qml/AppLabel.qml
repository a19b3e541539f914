import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// Text of the interface: always plain text (never styled mark-up from the site), in the theme's
/// on-surface colour.
Label {
    id: root

    textFormat: Text.PlainText
    // Aligned to the window's start edge, not to the text's own first letter: in a mirrored (Arabic)
    // window a paragraph that begins with a Latin name or title still starts at the right.
    horizontalAlignment: Text.AlignLeft
    color: Theme.onSurface
    font.pixelSize: 14
}
