import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// One value of the entry's info panel in one line, cut with an ellipsis: a link (underlined while hovered,
/// pointing cursor) when `link` is set, plain text otherwise. Its tooltip shows after the pointer rests
/// 400 ms.
Text {
    id: root

    /// The value reacts to taps.
    property bool link: true
    /// Shown after 400 ms of hovering; none when blank.
    property string tooltip
    /// The widest the value may grow before it is cut.
    property real maximumWidth: 100000

    /// The link was tapped.
    signal activated

    width: Math.min(implicitWidth, maximumWidth)
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1
    font.pixelSize: 14
    font.underline: link && hover.hovered
    color: Theme.heroBannerText

    HoverHandler {
        id: hover

        cursorShape: root.link ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    TapHandler {
        enabled: root.link
        onTapped: root.activated()
    }

    ToolTip.visible: root.tooltip.trim() !== "" && hover.hovered
    ToolTip.delay: 400
    ToolTip.text: root.tooltip
}
