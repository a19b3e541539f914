import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// Text of the interface: always plain text (never styled mark-up from the site), in the theme's
/// on-surface colour.
Label {
    id: root

    textFormat: Text.PlainText
    color: Theme.onSurface
    font.pixelSize: 14
}
