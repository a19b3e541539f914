import QtQuick
import Reelmonde.Widgets

/// One labelled text of an entry sheet: the label and ": " in the label style, then the value, as one
/// paragraph. The value is the site's plain text (escaped, never read as mark-up), laid out in its own
/// direction inside the label's paragraph. Blank values take no room.
Text {
    id: root

    /// The row's label, without the colon.
    property string label
    /// The row's value; the row is left out when it is blank.
    property string value
    /// The value is justified.
    property bool justify: false
    /// The label in the metadata label style (semi-bold, secondary colour) instead of bold.
    property bool metadataLabelStyle: false
    /// Colours of the value and of a metadata-style label.
    property color valueColor: Theme.onSurface
    property color labelColor: Theme.onSurfaceVariant

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    visible: value.trim() !== ""
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    horizontalAlignment: justify ? Text.AlignJustify : Text.AlignLeft
    color: valueColor
    font.pixelSize: 14
    lineHeight: 1.25
    text: value.trim() !== "" ? "<span style=\"font-weight:" + (metadataLabelStyle ? 600 : 700)
                    + (metadataLabelStyle ? ";color:" + labelColor : "") + "\">"
                    + escaped(label) + ": </span>" + escaped(TextDirection.isolated(value.trim(), root.LayoutMirroring.enabled)) : ""
}
