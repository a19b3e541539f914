import QtQuick
import Reelmonde.Widgets

/// One labelled text row of the entry sheet ("Label: value"); nothing at all when the value is blank.
AppLabel {
    id: root

    /// The row's label, shown before ": ".
    property string label
    /// The row's value; blank leaves the row out.
    property string value
    /// The value is justified.
    property bool justify: false
    /// The metadata block's lighter label style.
    property bool metadataLabelStyle: false
    /// The value is not blank.
    readonly property bool shown: value.trim() !== ""

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }

    visible: shown
    textFormat: Text.StyledText
    wrapMode: Text.Wrap
    horizontalAlignment: justify ? Text.AlignJustify : Text.AlignLeft
    text: shown ? "<font color=\"" + (metadataLabelStyle ? Theme.onSurfaceVariant : Theme.onSurface) + "\"><b>"
                  + escaped(label) + ": </b></font>" + escaped(value) : ""
}
