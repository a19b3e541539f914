import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// The multi-line review field: justified text whose runs of line breaks are kept to two, and a
/// vertical spoiler tab along its right edge that wraps the selection in spoiler tags.
FocusScope {
    id: root

    /// The text written.
    property alias text: editor.text
    /// Hint shown while the field is empty.
    property alias placeholderText: editor.placeholderText
    /// Caret position in the text.
    property alias cursorPosition: editor.cursorPosition
    /// Lines shown when empty.
    property int minLines: 4
    /// Lines shown before the field scrolls.
    property int maxLines: 10
    /// Takes keyboard focus when first shown.
    property bool autofocus: false
    /// Label of the spoiler tab.
    property string spoilerLabel: "SPOILER"
    readonly property real _verticalPadding: editor.topPadding + editor.bottomPadding

    /// Wraps the selection in spoiler tags (an empty pair at the caret) and puts the caret inside.
    function insertSpoilerTags() {
        const edit = inserter.insert(editor.text, editor.selectionStart, editor.selectionEnd);
        editor.replaceText(edit.text, edit.cursor);
        editor.forceActiveFocus();
        // Taking focus may move the caret or select the text; put it back once focus has settled.
        Qt.callLater(() => {
            editor.forceActiveFocus();
            editor.cursorPosition = edit.cursor;
        });
    }

    implicitWidth: 320
    implicitHeight: Math.min(Math.max(editor.implicitHeight, minLines * metrics.lineSpacing + _verticalPadding),
                             maxLines * metrics.lineSpacing + _verticalPadding)
    focus: autofocus

    SpoilerTagInserter {
        id: inserter
    }

    FontMetrics {
        id: metrics

        font: editor.font
    }

    ScrollView {
        anchors.fill: parent
        focus: true

        ReelmondeNotesTextArea {
            id: editor

            objectName: "composerEditor"
            focus: true
            leftPadding: 12
            topPadding: 12
            bottomPadding: 12
            rightPadding: 40
            horizontalAlignment: TextEdit.AlignJustify
            maxLineCount: 0
            maxConsecutiveNewlines: 2
        }
    }

    // Only the right corners are round: the strip is wider than its clip by the radius.
    Item {
        objectName: "spoilerTab"
        x: root.width - width
        width: 34
        height: root.height
        clip: true

        Rectangle {
            x: -radius
            width: parent.width + radius
            height: parent.height
            radius: 4
            color: Theme.withAlpha(Theme.surfaceContainerHighest, 0.35)
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.hoverColor
            opacity: tabTap.pressed ? 0.5 : tabHover.hovered ? 0.2 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                }
            }
        }

        AppLabel {
            anchors.centerIn: parent
            rotation: 270
            text: root.spoilerLabel
            font.pixelSize: 11
            font.weight: Font.ExtraBold
            font.letterSpacing: 1.1
            color: Theme.secondary
        }

        TapHandler {
            id: tabTap

            onTapped: root.insertSpoilerTags()
        }

        HoverHandler {
            id: tabHover

            cursorShape: Qt.PointingHandCursor
        }
    }
}
