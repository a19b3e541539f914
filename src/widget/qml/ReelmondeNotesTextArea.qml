import QtQuick
import Reelmonde.Widgets

/// A multi-line notes field that keeps its text tidy with ReelmondeNotesInputFormatter.
AppTextArea {
    id: root

    /// Most lines (0: no limit).
    property alias maxLineCount: formatter.maxLineCount
    /// Longest run of line breaks.
    property alias maxConsecutiveNewlines: formatter.maxConsecutiveNewlines
    property string _previousText: ""
    property int _previousCursor: 0
    property bool _applying: false

    /// Sets the text and caret as given, without the formatter (for edits made by the program).
    function replaceText(newText, cursor) {
        _applying = true;
        text = newText;
        cursorPosition = cursor;
        _applying = false;
        _previousText = text;
        _previousCursor = cursorPosition;
    }

    onTextChanged: {
        if (_applying)
            return;
        const r = formatter.format(_previousText, _previousCursor, text, cursorPosition);
        if (!r.accepted) {
            _applying = true;
            text = r.text;
            cursorPosition = r.cursor;
            _applying = false;
        }
        _previousText = text;
        _previousCursor = cursorPosition;
    }
    onCursorPositionChanged: _previousCursor = cursorPosition
    Component.onCompleted: _previousText = text

    ReelmondeNotesInputFormatter {
        id: formatter
    }
}
