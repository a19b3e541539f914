import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// An icon button of an app bar, with its tooltip on hover.
AppButton {
    id: root

    /// The tooltip, also the button's accessible name.
    property string tooltip

    variant: "text"
    iconSize: 24
    foregroundOverride: Theme.onSurface
    Accessible.name: tooltip
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip
    ToolTip.delay: 500
}
