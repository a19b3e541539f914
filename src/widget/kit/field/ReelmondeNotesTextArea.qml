import QtQuick
import Reelmonde.Widgets

/// A multi-line notes field that keeps its text tidy with ReelmondeNotesInputFormatter and, when
/// `maxCharacters` is set, within that many user-perceived characters.
AppTextArea {
    id: root

    /// Most lines (0: no limit).
    property alias maxLineCount: formatter.maxLineCount
    /// Longest run of line breaks.
    property alias maxConsecutiveNewlines: formatter.maxConsecutiveNewlines
    /// Most user-perceived characters (0: no limit).
    property alias maxCharacters: characterLimit.maxLength
    /// User-perceived characters of the text, for a counter.
    readonly property int characterCount: characterLimit.count(text)
    property string _previousText: ""
    property int _previousCursor: 0
    property bool _applying: false

    /// Sets the text and caret as given, without the formatter (for edits made by the program).
    function replaceText(newText, cursor) {
        _applying = true;
        text = newText;
        // The field reports the caret before the text, so a refused edit may name a caret past the end.
        cursorPosition = Math.max(0, Math.min(cursor, length));
        _applying = false;
        _previousText = text;
        _previousCursor = cursorPosition;
    }

    onTextChanged: {
        if (_applying)
            return;
        const tidy = formatter.format(_previousText, _previousCursor, text, cursorPosition);
        const r = characterLimit.format(_previousText, _previousCursor, tidy.text, tidy.cursor);
        _previousText = text;
        _previousCursor = cursorPosition;
        // The field is still inside its own edit here: text set now would leave the caret at the
        // start once the edit ends, so the tidy value goes in right after it.
        if (!tidy.accepted || !r.accepted)
            Qt.callLater(replaceText, r.text, r.cursor);
    }
    onCursorPositionChanged: _previousCursor = cursorPosition
    Component.onCompleted: _previousText = text

    ReelmondeNotesInputFormatter {
        id: formatter
    }

    ReelmondeCharacterLimit {
        id: characterLimit
    }
}
