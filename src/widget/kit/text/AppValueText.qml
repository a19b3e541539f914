import QtQuick
import Reelmonde.Widgets

/// A value from the site (a title, a name, a genre, a year) as plain text: laid out in its own direction, from
/// its first strong letter, while it stands at the window's start edge like every label. A Latin title in a
/// mirrored window therefore keeps its order and its brackets and still starts at the right.
Text {
    id: root

    textFormat: Text.PlainText
    // Set, not left implicit: an implicit alignment follows the text's own direction, an explicit one the
    // window's (mirrored with the layout).
    horizontalAlignment: Text.AlignLeft
    color: Theme.onSurface
    font.pixelSize: 14
}
